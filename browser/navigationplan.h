#pragma once

#include <QString>
#include <QUrl>

// How a pane carries out one navigation request.
struct NavigationPlan
{
    enum Method {
        Load,         // an ordinary load, which adds a history entry
        ReplaceEntry, // the current page replaces itself, leaving no new history entry
        Refuse,       // the address would run script in whatever page the pane holds
    };
    Method method;
    QUrl url;
};

struct PaneState
{
    bool hasPage = false;       // a load has finished successfully and nothing is loading now
    bool rendererAlive = true;  // the page's renderer process is running
};

// Reads the address as a browser's address bar does: blanks trimmed, "http://" put before a bare
// host name. The empty address opens a blank page.
QUrl urlFromAddress(const QString &address);

NavigationPlan planNavigation(const QString &address, int flags, const PaneState &state);

// The script that makes a page replace itself with the url; the url goes in only as a JSON string.
QString replaceEntryScript(const QUrl &url);
