#pragma once

#include <QString>

// How a list shows a stored text: on one line (a line feed or a tab stored with it is shown as a
// blank), an empty text as such, and a text too long to lay out in a moment by its beginning and
// its end around an ellipsis, as the list's own eliding would show it.
QString addressShown(const QString &text);
