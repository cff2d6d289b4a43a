/*
 * Turns the administrator's text into a list of hosts with optional ports and tests addresses
 * against it. Entries and tested addresses both pass through comparable(), so that plain string
 * comparison is enough. Parsing is all or nothing: one bad entry rejects the whole text.
 */
#include "browser/sitelist.h"

#include "browser/navigationplan.h"

#include <QRegularExpression>

namespace {

// The form a host is compared in: an IP address as Qt writes it; a name in Punycode, lower case,
// without the root's trailing dot.
// An IPv4 address in dotted decimals.
bool isIPv4(const QString &host)
{
    static const QRegularExpression dotted(QStringLiteral(
        "^((25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)\\.){3}(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)$"));
    return dotted.match(host).hasMatch();
}

// An IPv6 address as an address writes it, or the empty text when host is none.
QString ipv6(const QString &host)
{
    if (!host.contains(QLatin1Char(':')))
        return {};
    // Going through QUrl brings different spellings to one form: 0:0:0:0:0:0:0:1 and ::1 both come
    // out as ::1.
    const QUrl url(QStringLiteral("http://[%1]/").arg(host), QUrl::StrictMode);
    return url.isValid() ? url.host() : QString();
}

bool isIPAddress(const QString &host)
{
    return isIPv4(host) || !ipv6(host).isEmpty();
}

QString comparable(QString host)
{
    if (isIPv4(host))
        return host;
    if (const QString address = ipv6(host); !address.isEmpty())
        return address;
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    // A name that toAce() cannot convert becomes empty. isHostName() then refuses it in an entry,
    // and contains() answers false for it in an address.
    return QString::fromLatin1(QUrl::toAce(host)).toLower();
}

bool isHostName(const QString &ace)
{
    // The lookahead limits the whole name to 253 characters. Each label has 1 to 63: a first and a
    // last one that may not be a hyphen, and up to 61 between them.
    static const QRegularExpression name(QStringLiteral(
        "^(?=.{1,253}$)([a-z0-9_]([a-z0-9_-]{0,61}[a-z0-9_])?)(\\.[a-z0-9_]([a-z0-9_-]{0,61}"
        "[a-z0-9_])?)*$"));
    return name.match(ace).hasMatch();
}

// "host" and "port" of an entry; false when a port is given but is not one.
bool splitPort(const QString &entry, QString *host, int *port)
{
    *port = -1;
    QString portText;
    // For [::1]:8080 the bracket closes at index 4, so the host is ::1 and the rest, :8080, gives
    // the port. Without brackets, more than one colon means the whole entry is an address, as its
    // last group could not be told from a port.
    if (entry.startsWith(QLatin1Char('['))) {
        const qsizetype close = entry.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        *host = entry.mid(1, close - 1);
        const QString rest = entry.mid(close + 1);
        if (rest.isEmpty())
            return true;
        if (!rest.startsWith(QLatin1Char(':')))
            return false;
        portText = rest.mid(1);
    } else if (entry.count(QLatin1Char(':')) > 1) {
        *host = entry; // an IPv6 address without a port
        return true;
    } else if (const qsizetype colon = entry.indexOf(QLatin1Char(':')); colon >= 0) {
        *host = entry.left(colon);
        portText = entry.mid(colon + 1);
    } else {
        *host = entry;
        return true;
    }
    bool number = false;
    const int value = portText.toInt(&number);
    // toInt() accepts a leading plus sign, so that is refused separately. An empty port, as in
    // "host:", fails the conversion.
    if (!number || value < 1 || value > 65535 || portText.startsWith(QLatin1Char('+')))
        return false;
    *port = value;
    return true;
}

} // namespace

std::optional<SiteList> SiteList::parse(const QString &text, QString *error)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    SiteList list;
    for (const QString &entry : text.split(separators, Qt::SkipEmptyParts)) {
        const auto wrong = [&](const QString &why) {
            *error = QStringLiteral("«%1» — %2").arg(entry, why);
            return std::nullopt;
        };
        if (entry.contains(QLatin1Char('/')) || entry.contains(QLatin1Char('@')))
            return wrong(QStringLiteral("не имя сайта: нужно только имя, без «http://» и пути"));
        Site site;
        QString host;
        if (!splitPort(entry, &host, &site.port))
            return wrong(QStringLiteral("номер порта неверен"));
        // The dot is only a mark and is removed, because the stored host must be a valid name by
        // itself.
        site.subdomains = host.startsWith(QLatin1Char('.'));
        if (site.subdomains)
            host.remove(0, 1);
        if (isIPAddress(host)) {
            if (site.subdomains)
                return wrong(QStringLiteral("у IP-адреса нет поддоменов"));
            site.host = comparable(host);
        } else {
            site.host = comparable(host);
            if (!isHostName(site.host))
                return wrong(QStringLiteral("не имя сайта"));
        }
        list.m_sites.append(site);
        list.m_names.append(entry);
    }
    // Reached with an empty text or one made of separators alone, since any bad entry has already
    // returned.
    if (list.m_sites.isEmpty()) {
        *error = QStringLiteral("в нём не назван ни один сайт");
        return std::nullopt;
    }
    return list;
}

bool SiteList::contains(const QUrl &url) const
{
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    const QString host = comparable(url.host());
    if (host.isEmpty())
        return false;
    const int port = webPortOf(url);
    for (const Site &site : m_sites) {
        if (site.port != -1 && site.port != port)
            continue;
        if (host == site.host || (site.subdomains && host.endsWith(QLatin1Char('.') + site.host)))
            return true;
    }
    return false;
}

QStringList SiteList::names() const
{
    return m_names;
}
