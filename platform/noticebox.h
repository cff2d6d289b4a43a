#pragma once

#include <QString>

class QWidget;

// What comes by itself rather than from the user's own click (a server's fault, an address the
// store refused, a full disk): shown in the program's error box, but a box that blocks nothing and
// takes the keyboard from no one, so that typing goes on where it was. One box for each kind of
// fault: a message of a kind whose box still stands replaces the words in it.

// Shows the message in the box of its kind, inside the given window, over what it shows (none: a
// window of its own that asks not to be made the active one).
void showNotice(QWidget *over, const QString &kind, const QString &message);
// Whether the box of that kind stands, not yet answered.
bool noticeShown(const QString &kind);
