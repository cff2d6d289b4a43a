#pragma once

#include "core/addressshown.h"

#include <QString>
#include <QVariant>

// A stored address as text. Rows put into table a by other means may hold anything: a BLOB is
// named for what it is instead of being read as text; a null reads as the empty text.
QString addressText(const QVariant &value);

// How much of a stored text is read: one character more than an address can have, so that a
// longer row (another program's, or pasted by mistake, megabytes long) is known as such without
// ever being held whole. An SQL expression, the same for SQLite and PostgreSQL.
QString addressColumnRead();
// What is kept of a text read so: a longer one than an address can be is kept as its beginning,
// enough to find and show it by.
QString addressHeld(const QString &read);
