#pragma once

#include <QString>
#include <QVariant>

// A stored address as text. Rows put into table a by other means may hold anything: a BLOB is
// named for what it is instead of being read as text; a null reads as the empty text.
QString addressText(const QVariant &value);

// How a list shows a stored text: on one line (a line feed or a tab stored with it is shown as a
// blank), and an empty text as such.
QString addressShown(const QString &text);
