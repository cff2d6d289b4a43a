#include "tests/enginesupport/childprocesses.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <unistd.h>

namespace {

struct ProcessEntry
{
    qint64 parent;
    QString name;
};

QHash<qint64, ProcessEntry> processTable()
{
    QHash<qint64, ProcessEntry> table;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (open < 0 || fields.size() < 2)
            continue;
        table.insert(pid.toLongLong(), {fields[1].toLongLong(), QString::fromLatin1(line.mid(open + 1, close - open - 1))});
    }
    return table;
}

const QString engineHelper = QStringLiteral("QtWebEngineProc");

} // namespace

QStringList childProcessNames()
{
    QStringList names;
    const qint64 self = ::getpid();
    for (const ProcessEntry &entry : processTable())
        if (entry.parent == self)
            names.append(entry.name);
    return names;
}

QList<qint64> rendererProcessIds()
{
    const QHash<qint64, ProcessEntry> table = processTable();
    const qint64 self = ::getpid();
    QList<qint64> renderers;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const ProcessEntry parent = table.value(it->parent);
        if (it->name == engineHelper && parent.name == engineHelper && parent.parent == self)
            renderers.append(it.key());
    }
    return renderers;
}

qint64 processorMilliseconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // After the command's closing parenthesis: state is field 3, user and system time 14 and 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const qint64 ticks = fields[11].toLongLong() + fields[12].toLongLong();
    return ticks * 1000 / ::sysconf(_SC_CLK_TCK);
}
