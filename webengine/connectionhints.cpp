#include "webengine/connectionhints.h"

#include "browser/navigationplan.h"
#include "webengine/webprofile.h"

#include <QHash>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <chrono>

namespace {

// A site as the engine keys its connections: scheme, host and port.
QString siteOf(const QUrl &address)
{
    return address.scheme().toLower() + QLatin1String("://") + address.host().toLower() +
           QLatin1Char(':') + QString::number(webPortOf(address));
}

// The sites connections were readied to and not asked for since, with when. The engine takes an
// unused readied connection for about a minute (Qt WebEngine 6.8: taken after 15 s, a new one made
// after 65 s); after that its site's page goes on a connection of its own.
QHash<QString, std::chrono::steady_clock::time_point> &readiedSites()
{
    static QHash<QString, std::chrono::steady_clock::time_point> sites;
    return sites;
}
// Twice that, for the engines whose time is not known here.
constexpr std::chrono::seconds readiedKept{120};

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

// Whether the engine would reach the origin through a proxy (the program's own, or the system's:
// the environment's http_proxy, https_proxy, all_proxy and no_proxy, or the desktop's). A
// connection readied through a proxy is a request to it, CONNECT host:443 or the like, which an
// office's proxy logs as a visit: none is made there.
bool throughProxy(const QString &origin)
{
    const QNetworkProxy application = QNetworkProxy::applicationProxy();
    if (application.type() != QNetworkProxy::NoProxy &&
        application.type() != QNetworkProxy::DefaultProxy)
        return true;
    const QList<QNetworkProxy> system =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(origin)));
    for (const QNetworkProxy &proxy : system) {
        if (proxy.type() != QNetworkProxy::NoProxy)
            return true;
    }
    return false;
}

class HintPage;

// The page giving hints now; none between hints.
HintPage *hintPage = nullptr;

class HintPage : public QWebEnginePage
{
    Q_OBJECT
public:
    HintPage() : QWebEnginePage(sharedWebProfile())
    {
        // Its document asks the site for nothing, not even an icon.
        settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        connect(this, &QWebEnginePage::loadFinished, this, &HintPage::next);
    }

    void add(const QStringList &origins)
    {
        for (const QString &origin : origins) {
            // Compared with the waiting origins only: one already taken from the queue is queued
            // again.
            if (!m_waiting.contains(origin))
                m_waiting.append(origin);
        }
        // A busy page reaches the new origins through loadFinished; starting here would replace
        // the document still loading.
        if (!m_busy)
            next();
    }

private:
    void next()
    {
        if (!m_base.isEmpty() && !m_baseVisited)
            profile()->clearVisitedLinks({m_base});
        m_base.clear();
        m_busy = !m_waiting.isEmpty();
        if (!m_busy) {
            // Its renderer would hold memory for nothing until the next hint.
            hintPage = nullptr;
            deleteLater();
            return;
        }
        const QString origin = m_waiting.takeFirst();
        // The engine counts the document as a visit to the site: its links would show as visited
        // and the profile keep it. A visit the user made stays.
        m_base = QUrl(origin + QLatin1Char('/'));
        m_baseVisited = profile()->visitedLinksContainsUrl(m_base);
        setHtml(QStringLiteral("<!DOCTYPE html><html><head><link rel=\"preconnect\" href=\"%1\">"
                               "</head></html>")
                    .arg(origin.toHtmlEscaped()),
                QUrl(origin + QLatin1Char('/')));
    }

    QStringList m_waiting;
    bool m_busy = false;
    QUrl m_base;                // the document's site, while it is shown
    bool m_baseVisited = false; // the user had visited it before
};

#endif

} // namespace

namespace ConnectionHints {

void give(const QStringList &origins)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QStringList direct;
    for (const QString &origin : origins) {
        if (!throughProxy(origin)) {
            direct.append(origin);
            readiedSites().insert(siteOf(QUrl(origin)), std::chrono::steady_clock::now());
        }
    }
    if (direct.isEmpty())
        return;
    if (!hintPage)
        hintPage = new HintPage;
    hintPage->add(direct);
#else
    Q_UNUSED(origins)
#endif
}

bool takeReadied(const QUrl &address)
{
    if (readiedSites().isEmpty())
        return false;
    const auto readied = readiedSites().find(siteOf(address));
    if (readied == readiedSites().end())
        return false;
    const bool lately = std::chrono::steady_clock::now() - readied.value() < readiedKept;
    readiedSites().erase(readied);
    return lately;
}

} // namespace ConnectionHints

#include "connectionhints.moc"
