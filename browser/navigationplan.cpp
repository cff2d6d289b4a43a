#include "navigationplan.h"

#include "browserpane.h"

#include <QJsonArray>
#include <QJsonDocument>

QUrl urlFromAddress(const QString &address)
{
    if (address.trimmed().isEmpty())
        return QUrl(QStringLiteral("about:blank"));
    return QUrl::fromUserInput(address);
}

NavigationPlan planNavigation(const QString &address, int flags, const PaneState &state)
{
    const QUrl url = urlFromAddress(address);
    if (url.scheme().compare(QLatin1String("javascript"), Qt::CaseInsensitive) == 0)
        return {NavigationPlan::Refuse, url};
    const bool webTarget = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    const bool replace = (flags & navNoHistory) && webTarget && state.hasPage && state.rendererAlive;
    return {replace ? NavigationPlan::ReplaceEntry : NavigationPlan::Load, url};
}

QString replaceEntryScript(const QUrl &url)
{
    // A one-element JSON array gives a correctly escaped string literal; strip the brackets.
    const QByteArray array = QJsonDocument(QJsonArray{url.toString(QUrl::FullyEncoded)})
                                 .toJson(QJsonDocument::Compact);
    return QStringLiteral("location.replace(%1);")
        .arg(QString::fromUtf8(array.mid(1, array.size() - 2)));
}
