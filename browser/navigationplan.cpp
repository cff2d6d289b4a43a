#include "browser/navigationplan.h"

#include "browser/browserpane.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

QUrl urlFromAddress(const QString &address)
{
    if (address.trimmed().isEmpty())
        return QUrl(QStringLiteral("about:blank"));
    return QUrl::fromUserInput(address);
}

namespace {

bool isPage(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("view-source"))
        return isPage(QUrl(url.path()));
    static const QStringList pages = {QStringLiteral("http"), QStringLiteral("https"),
                                      QStringLiteral("file"), QStringLiteral("data")};
    if (pages.contains(scheme))
        return true;
    return scheme == QLatin1String("about") &&
           url.path().compare(QLatin1String("blank"), Qt::CaseInsensitive) == 0;
}

QString tooLong(qsizetype length)
{
    return QStringLiteral("Адрес слишком длинный (%1 знаков): страницы с адресом длиннее %2 знаков "
                          "не открываются. Похоже, вместо адреса вставлен текст")
        .arg(length)
        .arg(maxAddressLength);
}

// "name:secret@host" reads as an address of the scheme "name"; the secret is never shown.
QString withoutPassword(const QString &address)
{
    static const QRegularExpression credentials(QStringLiteral("^(\\s*[^\\s/:@]+:)[^\\s/@]*@"));
    QString shown = address;
    return shown.replace(credentials, QStringLiteral("\\1***@"));
}

bool holdsPassword(const QString &address)
{
    static const QRegularExpression credentials(
        QStringLiteral("^\\s*[^\\s/:@]+:[^\\s/@]*@[^\\s/]"));
    return credentials.match(address).hasMatch();
}

// A character that shows as nothing (a zero-width space, a soft hyphen, a joiner) in the site's
// name as typed, or 0. The engine drops it and opens another name than the one shown, which would
// be remembered as typed.
char32_t invisibleInHost(const QString &address)
{
    QString rest = address.trimmed();
    if (const qsizetype scheme = rest.indexOf(QLatin1String("://")); scheme >= 0)
        rest = rest.mid(scheme + 3);
    static const QRegularExpression end(QStringLiteral("[/?#\\\\]"));
    if (const qsizetype cut = rest.indexOf(end); cut >= 0)
        rest.truncate(cut);
    rest = rest.mid(rest.lastIndexOf(QLatin1Char('@')) + 1);
    for (const char32_t c : rest.toUcs4()) {
        if (QChar::category(c) == QChar::Other_Format)
            return c;
    }
    return 0;
}

// What a refused address is, in words the user knows.
QString refusalOfScheme(const QString &address, const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return QStringLiteral("Это адрес электронной почты, а не страницы: %1").arg(address);
    if (scheme == QLatin1String("ftp") || scheme == QLatin1String("ftps") ||
        scheme == QLatin1String("sftp"))
        return QStringLiteral("Адреса FTP не открываются: %1").arg(address);
    if (holdsPassword(address))
        return QStringLiteral("Адрес с паролем не открывается: %1. Имя и пароль сайт спросит сам")
            .arg(withoutPassword(address));
    return QStringLiteral("Служебный адрес движка страниц не открывается: %1").arg(address);
}

QString refusalOf(const QString &address, const QUrl &url)
{
    // Counted as the engine counts: percent-encoded.
    if (const qsizetype length = url.toEncoded().size(); length > maxAddressLength)
        return tooLong(length);
    if (url.scheme().compare(QLatin1String("javascript"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Адрес со сценарием не открывается: %1").arg(address);
    // Not an address at all: the engine shows that it cannot open it.
    if (!url.isValid() || url.scheme().isEmpty())
        return {};
    if (!isPage(url))
        return refusalOfScheme(address, url);
    if (const char32_t invisible = isWebAddress(url) ? invisibleInHost(address) : 0) {
        const QString code = QString::number(uint(invisible), 16).toUpper().rightJustified(4, u'0');
        return QStringLiteral(
                   "В имени сайта есть невидимый знак (U+%1): наберите адрес без него: %2")
            .arg(code, address);
    }
    return {};
}

// Text that names no page at all: nothing the engine could request.
bool namesNoPage(const QString &address, const QUrl &url)
{
    if (address.trimmed().isEmpty())
        return false;
    return !url.isValid() || url.scheme().isEmpty() || (isWebAddress(url) && url.host().isEmpty());
}

} // namespace

namespace {
// Of a text pasted by mistake the page quotes the beginning: the whole would be a data address
// longer than the engine takes, and nothing would show at all.
constexpr qsizetype quotedCharacters = 2000;

QString quoted(const QString &text)
{
    if (text.size() <= quotedCharacters)
        return text.toHtmlEscaped();
    return QStringLiteral("%1…</i> (%2 знаков)")
        .arg(text.left(quotedCharacters).toHtmlEscaped())
        .arg(text.size())
        .prepend(QStringLiteral("<i>"));
}
} // namespace

QUrl notAnAddressPage(const QString &address)
{
    const QString page =
        QStringLiteral("<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\">"
                       "<title>Не адрес</title></head>"
                       "<body style=\"font:16px sans-serif;margin:40px\">"
                       "<h1 style=\"font-size:20px\">Это не адрес страницы</h1>"
                       "<p>«%1» не удаётся открыть: в адресе не может быть пробелов, и в нём "
                       "должно быть имя сайта.</p>"
                       "<p>Адрес выглядит так: <b>example.org</b> или "
                       "<b>http://example.org/страница</b>.</p></body></html>")
            .arg(quoted(address.trimmed()));
    return QUrl(QStringLiteral("data:text/html;charset=utf-8,") +
                QString::fromLatin1(QUrl::toPercentEncoding(page)));
}

bool isWebAddress(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

int webPortOf(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

// Encoding never shortens an address: a text already too long is refused before it is read as an
// address, which for megabytes of text would take the processor for a minute.
QString lengthRefusalOf(qsizetype length)
{
    return length > maxAddressLength ? tooLong(length) : QString();
}

QString lengthRefusalOf(const QString &address)
{
    return lengthRefusalOf(address.size());
}

QString refusalOf(const QString &address)
{
    if (QString refusal = lengthRefusalOf(address); !refusal.isEmpty())
        return refusal;
    return refusalOf(address, urlFromAddress(address));
}

NavigationPlan planNavigation(const QString &address, int flags, const PaneState &state)
{
    if (QString refusal = lengthRefusalOf(address); !refusal.isEmpty())
        return {NavigationPlan::Refuse, QUrl(), refusal};
    const QUrl url = urlFromAddress(address);
    if (QString refusal = refusalOf(address, url); !refusal.isEmpty())
        return {NavigationPlan::Refuse, url, refusal};
    if (namesNoPage(address, url))
        return {NavigationPlan::Load, notAnAddressPage(address), {}, true};
    const bool replace = (flags & navNoHistory) && isWebAddress(url) && state.hasWebPage &&
                         state.rendererAlive && !state.navigatesItself;
    return {replace ? NavigationPlan::ReplaceEntry : NavigationPlan::Load, url, {}};
}

QString replaceEntryScript(const QUrl &url)
{
    // A one-element JSON array gives a correctly escaped string literal; strip the brackets.
    const QByteArray array =
        QJsonDocument(QJsonArray{url.toString(QUrl::FullyEncoded)}).toJson(QJsonDocument::Compact);
    return QStringLiteral("location.replace(%1);")
        .arg(QString::fromUtf8(array.mid(1, array.size() - 2)));
}
