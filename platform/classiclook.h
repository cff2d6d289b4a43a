#pragma once

#include <QFont>

class QWidget;

// The classic look: an 11-pixel "MS Sans Serif" (whatever
// the system substitutes), silver windows, navy captions.
QFont classicFont(bool bold);
// A window in the classic font on silver.
void giveClassicLook(QWidget *window);
// A caption in navy.
void giveNavyText(QWidget *control);
