// Writes one key of an INI file many times, numbering each value: inifile_writer FILE KEY COUNT.
// Tests run several at once, or kill one mid-write.
#include "settings/inifile.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const IniFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray key(argv[2]);
    const int count = QByteArray(argv[3]).toInt();
    // Tells a test that writing starts now, so that it can kill the writer mid-write.
    std::fputs("writing\n", stdout);
    std::fflush(stdout);
    for (int i = 1; i <= count; ++i)
        file.writeString("Today", key, key + "-value-" + QByteArray::number(i));
    return 0;
}
