/*
 * Sorts an address by the office's site list into pane, desk browser or nowhere, more strictly
 * when a page asks than when the program does; no state is kept between calls.
 */
#include "browser/officenavigation.h"

#include "browser/navigationplan.h"
#include "browser/sitelist.h"

namespace {

bool isBlank(const QUrl &url)
{
    return url.scheme() == QLatin1String("about") &&
           (url.path() == QLatin1String("blank") || url.path() == QLatin1String("srcdoc"));
}

// view-source: names the page it shows.
QUrl shownPage(const QUrl &url)
{
    // The wrapped address is the path, taken fully encoded so that an escape such as %2F survives
    // being parsed again.
    if (url.scheme() == QLatin1String("view-source"))
        return QUrl(url.path(QUrl::FullyEncoded));
    return url;
}

} // namespace

Destination destinationOfOwnNavigation(const SiteList *sites, const QUrl &url)
{
    if (!sites || isBlank(url) || sites->contains(shownPage(url)))
        return Destination::Pane;
    return Destination::DeskBrowser;
}

Destination destinationOfPageNavigation(const SiteList *sites, const QUrl &url, const QUrl &pageUrl)
{
    if (!sites || isBlank(url) || sites->contains(url))
        return Destination::Pane;
    const QString scheme = url.scheme();
    // A data address names no site, so the page asking for it is judged instead.
    if (scheme == QLatin1String("data"))
        return sites->contains(pageUrl) ? Destination::Pane : Destination::Stopped;
    // blob:https://host:port/uuid belongs to the origin it names.
    if (scheme == QLatin1String("blob"))
        return sites->contains(QUrl(url.path(QUrl::FullyEncoded))) ? Destination::Pane
                                                                   : Destination::Stopped;
    // Off the list, http and https leave the pane; file: or mailto: stops here.
    return isWebAddress(url) ? Destination::DeskBrowser : Destination::Stopped;
}
