/*
 * Scans /proc and keeps the processes whose parent id matches this process.
 */
#include "childprocesses.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

QStringList childProcessNames()
{
    QStringList names;
    const QString self = QString::number(::getpid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // A name may itself hold spaces or ')', so fields are counted after the last one: "12 (a
        // b) S 7" gives "S", then parent "7".
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 1 && QString::fromLatin1(fields[1]) == self)
            names.append(QString::fromLatin1(line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1)));
    }
    return names;
}
