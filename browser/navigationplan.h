#pragma once

#include "core/addresslength.h"

#include <QString>
#include <QUrl>

// How a pane carries out one navigation request.
struct NavigationPlan
{
    enum Method {
        Load,         // an ordinary load, which adds a history entry
        ReplaceEntry, // the current page replaces itself, leaving no new history entry
        Refuse,       // the address is not a page: see refusalOf()
    };
    Method method;
    QUrl url;
    QString refusal; // why, when the method is Refuse
    // The url is a page of the program's own (see notAnAddressPage), not the address given.
    bool programPage = false;
};

struct PaneState
{
    // A web (http or https) page has loaded and nothing is loading now: only such a page can
    // replace itself with a web address (a local file's page, for one, cannot).
    bool hasWebPage = false;
    bool rendererAlive = true; // the page's renderer process is running
    // The page navigated itself a moment ago (a redirect chain, a refresh timer): it may do so
    // again while being replaced, and a page's navigation can cancel one that a page was told to
    // make, never one the program makes itself.
    bool navigatesItself = false;
};

// Reads the address as a browser's address bar does: blanks trimmed, "http://" put before a bare
// host name. The empty address opens a blank page.
QUrl urlFromAddress(const QString &address);

// An http or https address: a page of the web, which another such page can replace itself with.
bool isWebAddress(const QUrl &url);
// The port a web address reaches: its own, or its scheme's (443 for https, else 80).
int webPortOf(const QUrl &url);

// Why the address must not be opened, or the empty text when it may. An address longer than the
// engine accepts is refused whatever it names. Only pages are opened: http,
// https, file and data addresses, about:blank, and the source of any of them. Script addresses
// would run in whatever page the pane holds, and the engine's own addresses (chrome:, about:...)
// include commands that crash or hang the whole program.
QString refusalOf(const QString &address);

// The refusal of a text too long to be an address even before it is read as one, or the empty
// text: cheap, for a check before the text goes anywhere.
QString lengthRefusalOf(const QString &address);
QString lengthRefusalOf(qsizetype length);

// A page of our own saying that the text is not an address, for a text that the engine could not
// even request (blanks inside a host, a web address without a host): the user sees an answer
// instead of a pane that stays as it was.
QUrl notAnAddressPage(const QString &address);

NavigationPlan planNavigation(const QString &address, int flags, const PaneState &state);

// The script that makes a page replace itself with the url; the url goes in only as a JSON string.
QString replaceEntryScript(const QUrl &url);
