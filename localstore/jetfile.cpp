/*
 * Recognises an Access file by its header bytes and supplies the message for that case.
 */
#include "localstore/jetfile.h"

#include <QFile>

bool isJetDatabase(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Bytes 4 to 18 are the 15 characters of either signature; a shorter file yields fewer and
    // compares unequal.
    const QByteArray header = file.read(19).mid(4);
    return header == "Standard Jet DB" || header == "Standard ACE DB";
}

QString jetDatabaseMessage()
{
    return QStringLiteral(
        "db1.mdb — база данных Microsoft Access (Jet), а эта программа "
        "хранит адреса в базе SQLite. Перенесите адреса один раз: "
        "zolanik-createdb --import-jet db1.mdb db1-новая.mdb, затем замените db1.mdb новым файлом");
}
