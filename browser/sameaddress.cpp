/*
 * Brings both addresses to one canonical text, part by part, and compares the texts, so spelling
 * differences removed there no longer count.
 */
#include "browser/sameaddress.h"

#include <QUrl>

namespace {

QString canonical(QUrl url)
{
    const QString scheme = url.scheme().toLower();
    // https with port 443 becomes -1, the value of an address without a port; http with 443 keeps
    // it.
    if ((scheme == QLatin1String("http") && url.port() == 80) ||
        (scheme == QLatin1String("https") && url.port() == 443))
        url.setPort(-1);
    url = url.adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
    // Decoded, %41 and A are the same letter.
    QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty() && !url.host().isEmpty())
        path = QStringLiteral("/");
    QString host = url.host(QUrl::EncodeUnicode).toLower();
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return scheme + QLatin1String("://") + url.userName(QUrl::FullyDecoded) + QLatin1Char(':') +
           url.password(QUrl::FullyDecoded) + QLatin1Char('@') + host + QLatin1Char(':') +
           QString::number(url.port()) + path + QLatin1Char('?') + url.query(QUrl::FullyDecoded) +
           QLatin1Char('#') + url.fragment(QUrl::FullyDecoded);
}

} // namespace

bool sameAddress(const QUrl &a, const QUrl &b)
{
    return canonical(a) == canonical(b);
}
