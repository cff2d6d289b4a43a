/*
 * Reduces an acceptable web address to scheme, host and port; anything else gives empty text.
 */
#include "browser/connectahead.h"

#include "browser/navigationplan.h"

#include <QUrl>

QString connectAheadOrigin(const QString &address)
{
    if (!lengthRefusalOf(address).isEmpty() || !refusalOf(address).isEmpty())
        return {};
    const QUrl url = urlFromAddress(address);
    // refusalOf accepts web addresses that carry a name or password, so they are turned away here.
    if (!url.isValid() || !isWebAddress(url) || url.host().isEmpty() || !url.userInfo().isEmpty())
        return {};
    return url
        .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                  QUrl::RemoveFragment)
        .toString(QUrl::FullyEncoded);
}
