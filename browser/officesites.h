#pragma once

#include <QString>
#include <QUrl>

class SiteList;

// The office's sites as the program holds them between clicks: read from the administrator's
// file at start and again at each click, as ai.ini is.
namespace OfficeSites {

inline constexpr const char *section = "Sites";
inline constexpr const char *key = "Allow";

// Reads the file afresh (cheaply while it is unchanged). Returns what the user is to be told: a
// file that cannot be read or names no sites is said once, and then restricts nothing.
QString reread();

// The list in force, or null: no file, or one that could not be used.
const SiteList *inForce();

// For --version: whether a list is in force, and from which file.
QString describe();

// Whether a list is in force: some addresses are not followed in a pane.
bool restrict();

// Whether the pane follows its page's step to url (its top frame; the page showing pageUrl). One
// it does not follow has been handed to the desk's browser where that is its place.
bool paneFollows(const QUrl &url, const QUrl &pageUrl);

} // namespace OfficeSites
