#pragma once

#include <QString>

class QPushButton;
class TForm1;
class TForm2;

// What a screen reader says of the controls, which a sighted user reads off their places: the
// bookmark buttons carry no caption, the five "изм. адрес" buttons look alike, and the label
// "http://" stands beside the address box.
void describeForm1(TForm1 &form);
// Bookmark button N says which bookmark it is and where it goes; read afresh with its hint.
void describeBookmarkButton(QPushButton *button, int number, const QString &address);
// The editor's field names the bookmark it edits.
void describeEditorFor(TForm2 &editor, int number);
