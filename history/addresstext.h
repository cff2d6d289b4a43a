#pragma once

#include "core/addressshown.h"

#include <QString>
#include <QVariant>

// A stored address as text. Rows put into table a by other means may hold anything: a BLOB is
// named for what it is instead of being read as text; a null reads as the empty text.
QString addressText(const QVariant &value);

// How much of a stored text is read: one character more than is kept whole, so that a longer row
// (another program's, pasted by mistake, hundreds of them megabytes long) is known as such without
// ever being fetched whole. An SQL expression, the same for SQLite and PostgreSQL.
QString addressColumnRead();
// What the lists and the suggestions keep of a text read so: a row longer than any real address
// (16 KiB) is kept as its beginning, enough to find and show it by, so that whatever others add
// costs a bounded memory per row and typing never ranks megabytes.
QString addressHeld(const QString &read);
