#pragma once

#include <QUrl>

class SiteList;

// Where an address goes when the office names its sites: the panes show only those, and the desk's
// own browser, kept up to date, shows the rest of the web. Without a list (null) everything stays
// in the pane.
enum class Destination {
    Pane,
    DeskBrowser, // handed to the desk's default browser; the pane stays where it was
    Stopped,     // not followed, and handed to nobody
};

// An address the program opens itself: a bookmark, the search page, a typed address. Whatever
// the user named goes to the desk's browser when it is not an office site (a local file, a data
// address too); the empty address opens the blank page as always.
Destination destinationOfOwnNavigation(const SiteList *sites, const QUrl &url);

// An address the page in a pane sends its top frame to: a link, a redirect, a form, a script,
// window.open. A data address the office's page made stays with it, and so does a blob address of
// an office site's making; a page's step to a local file or to the engine's own addresses is
// handed to no one: no site makes the desk open a local file.
Destination destinationOfPageNavigation(const SiteList *sites, const QUrl &url,
                                        const QUrl &pageUrl);
