#include "tests/processes/processes.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <unistd.h>

namespace {

// The fields of /proc/PID/stat after the command, from the state (field 3) on; none when the
// process is gone. The command may hold spaces and parentheses: the fields start past the last ')'.
QList<QByteArray> statFields(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

// Every process's parent, read once, so that walking a tree reads /proc once.
QHash<qint64, qint64> parentTable()
{
    QHash<qint64, qint64> parents;
    for (const QString &entry :
         QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!entry.front().isDigit())
            continue;
        if (const QList<QByteArray> fields = statFields(entry); fields.size() > 1)
            parents.insert(entry.toLongLong(), fields[1].toLongLong());
    }
    return parents;
}

QList<qint64> childrenIn(const QHash<qint64, qint64> &parents, qint64 pid)
{
    QList<qint64> children;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it)
        if (it.value() == pid)
            children.append(it.key());
    return children;
}

} // namespace

QList<qint64> childrenOf(qint64 pid)
{
    return childrenIn(parentTable(), pid);
}

QList<qint64> processTree(qint64 pid)
{
    const QHash<qint64, qint64> parents = parentTable();
    QList<qint64> all{pid};
    for (qsizetype i = 0; i < all.size(); ++i)
        all += childrenIn(parents, all[i]);
    return all;
}

QString commandOf(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLatin1(comm.readAll().trimmed())
                                          : QString();
}

qint64 processorMilliseconds(qint64 pid)
{
    // User and system time are fields 14 and 15.
    const QList<QByteArray> fields = statFields(QString::number(pid));
    if (fields.size() < 13)
        return -1;
    const qint64 ticks = fields[11].toLongLong() + fields[12].toLongLong();
    return ticks * 1000 / ::sysconf(_SC_CLK_TCK);
}
