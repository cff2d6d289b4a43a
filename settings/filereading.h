#pragma once

#include "settings/utf8.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// Reading the settings file. Only a regular file is read: whatever else stands at the path reads
// as missing. *ok is false only when the file exists and cannot be read.
QByteArray readWholeFile(const QString &path, bool *ok);

// The file as read for its values. Of a line longer than heldCharacters characters (a value pasted
// by mistake can be hundreds of megabytes), only its first heldCharacters are held; the rest of it
// is scanned, never held. Characters are counted as UTF-8 ones (every Windows-1251 byte is at most
// one).
struct HeldFile
{
    QByteArray bytes;
    // The lines held in part, by the offset in bytes where their held part ends: what the rest was.
    QHash<qsizetype, Utf8Scan> rests;
};
HeldFile readHeldFile(const QString &path, qsizetype heldCharacters, bool *ok);
