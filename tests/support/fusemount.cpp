#include "tests/support/fusemount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QStringLiteral("%1: %2").arg(program,
                                            QString::fromLocal8Bit(process.readAllStandardError()));
    return {};
}

} // namespace

QString FuseMount::over(const QString &folder)
{
    if (!QFile::exists(QStringLiteral("/dev/fuse")))
        return QStringLiteral("no /dev/fuse on this machine");
    if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty())
        return QStringLiteral("bindfs is not installed");
    if (!m_source.isValid())
        return QStringLiteral("no temporary folder");
    const QDir from(folder);
    for (const QString &name : from.entryList(QDir::Files | QDir::Hidden)) {
        if (!QFile::rename(from.filePath(name), QDir(m_source.path()).filePath(name)))
            return QStringLiteral("could not move %1").arg(name);
    }
    const bool workingThere = QDir::current() == from;
    if (const QString problem = run(QStringLiteral("bindfs"), {m_source.path(), folder});
        !problem.isEmpty())
        return problem;
    m_target = folder;
    // The working directory still names the folder under the mount.
    if (workingThere)
        QDir::setCurrent(folder);
    return {};
}

QString FuseMount::detach()
{
    const QString unmount = QStandardPaths::findExecutable(QStringLiteral("fusermount3")).isEmpty()
                                ? QStringLiteral("fusermount")
                                : QStringLiteral("fusermount3");
    return run(unmount, {QStringLiteral("-u"), QStringLiteral("-z"), m_target});
}

FuseMount::~FuseMount()
{
    if (m_target.isEmpty())
        return;
    detach();
    QDir().rmdir(m_target);
}
