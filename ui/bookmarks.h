#pragma once

#include <QString>

class BrowserPane;
class QPushButton;
class TForm1;

// What ties bookmark number N together: its button, its "изм. адрес" button, its pane, its address
// slot and its key in section Today.
struct Bookmark
{
    int number;
    QPushButton *TForm1::*button;
    QPushButton *TForm1::*editButton;
    BrowserPane *TForm1::*pane;
    QString *slot;
    // The whole length of the slot's address: a slot holds only the beginning of a value far too
    // long to be one (see IniFile::readText).
    qsizetype *length;
    const char *key;
};

constexpr int bookmarkCount = 5;

// Bookmark N, 1 to 5.
const Bookmark &bookmark(int number);

// The whole length of the search address (see Bookmark::length).
qsizetype &searchAddressLength();

// The settings section and keys of the addresses.
inline const char *const todaySection = "Today";
inline const char *const searchSection = "Search";
inline const char *const searchKey = "A";

// A bookmark's address as its hint and screen-reader texts show it: whole up to 2,000 characters,
// otherwise its start and how long it is (a clumsy paste may be megabytes long). The length is the
// address's own unless given.
QString addressForDisplay(const QString &address, qsizetype length = -1);
