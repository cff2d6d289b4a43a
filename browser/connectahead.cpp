#include "browser/connectahead.h"

#include "browser/navigationplan.h"

#include <QUrl>

QString connectAheadOrigin(const QString &address)
{
    if (!lengthRefusalOf(address).isEmpty() || !refusalOf(address).isEmpty())
        return {};
    const QUrl url = urlFromAddress(address);
    if (!url.isValid() || !isWebAddress(url) || url.host().isEmpty() || !url.userInfo().isEmpty())
        return {};
    // A scheme mistyped ("http//site", "http://http://site") reads as a site named after it: the
    // click goes nowhere either, and the resolver is not asked for such a name ahead of it.
    if (url.host() == QLatin1String("http") || url.host() == QLatin1String("https"))
        return {};
    return url
        .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                  QUrl::RemoveFragment)
        .toString(QUrl::FullyEncoded);
}
