#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Opens url in the desk's default web browser, as a Linux desktop does: through xdg-open, which
// follows the desktop's choice (and inside a Flatpak or Snap sandbox is the portal's own, asking
// the desktop's OpenURI). It returns at once; tell gets why the address could not be opened: no
// default browser, one that cannot be started, or this very program named as the browser (the
// address would come back here instead of leaving the pane).
void openInDeskBrowser(const QUrl &url, const std::function<void(const QString &)> &tell);

// The text of a failure of xdg-open's, by its exit code, for the address shown.
QString deskBrowserFailure(int exitCode, const QString &shown);
