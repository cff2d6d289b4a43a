/*
 * Puts a bindfs mount over a folder by running the command-line tools, and steers the process
 * serving it with signals. over() fills m_target only once the mount stands, and the destructor
 * takes an empty m_target to mean there is nothing to undo. signal() finds the process by the same
 * two paths that over() passed to bindfs.
 */
#include "tests/support/fusemount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <sys/types.h>

namespace {

// A program that cannot be started fails the wait too, and its message then has nothing after the
// colon.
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
    // Asked before mounting, while the path and the working directory still name the same folder.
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

// The bindfs process serving this mount, found by its command line.
bool FuseMount::signal(int signal)
{
    // The kernel ends each argument with a NUL. Matching only the end lets the program name carry
    // a folder, as in /usr/bin/bindfs.
    const QByteArray wanted = QByteArray("bindfs") + '\0' + QFile::encodeName(m_source.path()) +
                              '\0' + QFile::encodeName(m_target) + '\0';
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isProcess = false;
        const pid_t pid = pid_t(entry.toInt(&isProcess));
        if (!isProcess)
            continue;
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (command.open(QIODevice::ReadOnly) && command.readAll().endsWith(wanted))
            return ::kill(pid, signal) == 0;
    }
    return false;
}

bool FuseMount::pause()
{
    return signal(SIGSTOP);
}

bool FuseMount::resume()
{
    return signal(SIGCONT);
}

FuseMount::~FuseMount()
{
    if (m_target.isEmpty())
        return;
    // A stopped process would leave file system calls on the mount waiting, so it is woken first.
    // After an earlier detach() the second one merely fails, and its result is dropped.
    resume();
    detach();
    QDir().rmdir(m_target);
}
