/*
 * Turns signs of where the user may go next into early connections. Engine start, a resting
 * pointer and typed text each lead to connectTo, which checks the setting on each call before
 * passing the origins on. Button addresses are read from MainIni at the moment of use, so MainIni
 * must exist by then and an edited bookmark needs no notice here.
 */
#include "ui/connectionsahead.h"

#include "browser/connectahead.h"
#include "browser/enginemodule.h"
#include "browser/navigationplan.h"
#include "settings/inifile.h"
#include "settings/onoffsetting.h"
#include "ui/bookmarks.h"
#include "ui/unit1.h"

#include <QEvent>
#include <QPushButton>
#include <QUrl>

namespace {

// An address as ai.ini holds it now: it may have been edited since the window read it.
QString settingNow(const char *section, const char *key)
{
    // readText also reports the full length of the value. One whose length is refused becomes an
    // empty address, which the callers treat as nothing to connect to.
    qsizetype length = 0;
    const QString address = MainIni->readText(section, key, &length);
    return lengthRefusalOf(length).isEmpty() ? address : QString();
}

// Whether the text typed begins the origin's site (its name, and port if given), "http://",
// "https://" and "www." aside, with a few characters of the name at least.
bool namesBeginningOf(const QString &typed, const QString &origin)
{
    if (origin.isEmpty())
        return false;
    const auto bare = [](QString text) {
        text = text.trimmed().toLower();
        for (const QLatin1String prefix :
             {QLatin1String("http://"), QLatin1String("https://"), QLatin1String("www.")}) {
            if (text.startsWith(prefix))
                text = text.mid(prefix.size());
        }
        return text;
    };
    const QString site = bare(typed).section(QLatin1Char('/'), 0, 0);
    const QUrl url(origin);
    QString named = bare(url.host());
    // With a port in the origin, "example.org:80" still matches the beginning of
    // "example.org:8080".
    if (url.port() != -1)
        named += QLatin1Char(':') + QString::number(url.port());
    // For example.org, "ex" is too short and "exa" is enough.
    return site.size() >= ConnectionsAhead::typedSiteAtLeast && named.startsWith(site);
}

} // namespace

ConnectionsAhead::ConnectionsAhead(TForm1 &form) : QObject(&form), m_form(form)
{
    m_rest.setSingleShot(true);
    m_rest.setInterval(restMs);
    connect(&m_rest, &QTimer::timeout, this, [this] {
        // The QPointer turns null if the button is destroyed while the timer runs.
        if (m_resting)
            connectTo(originsOf({addressBehind(m_resting)}));
    });
    for (int n = 1; n <= bookmarkCount; ++n)
        (m_form.*bookmark(n).button)->installEventFilter(this);
    m_form.BSearch->installEventFilter(this);
}

void ConnectionsAhead::engineReady()
{
    QStringList addresses;
    for (int n = 1; n <= bookmarkCount; ++n)
        addresses.append(addressBehind(m_form.*bookmark(n).button));
    addresses.append(addressBehind(m_form.BSearch));
    connectTo(originsOf(addresses));
}

void ConnectionsAhead::likelyTypedAddress(const QString &typed, const QString &address)
{
    const QString origin = namesBeginningOf(typed, connectAheadOrigin(address))
                               ? connectAheadOrigin(address)
                               : QString();
    // Further typing within one site asks only once: "exa" and "exam" give the same origin. Text
    // that no longer matches clears it, so returning to the site asks again.
    if (origin == m_likelyOrigin)
        return;
    m_likelyOrigin = origin;
    if (!origin.isEmpty())
        connectTo({origin});
}

bool ConnectionsAhead::eventFilter(QObject *watched, QEvent *event)
{
    // Entering another button restarts the single-shot timer, so the full 100 ms counts for the
    // latest one. A Leave from a button other than m_resting is ignored and cannot cancel that
    // wait.
    if (event->type() == QEvent::Enter) {
        m_resting = qobject_cast<QPushButton *>(watched);
        m_rest.start();
    } else if ((event->type() == QEvent::Leave || event->type() == QEvent::MouseButtonPress) &&
               watched == m_resting) {
        // Pressed before the rest was over: the click's own request connects, and a connection
        // readied now would only lie idle beside it.
        m_rest.stop();
        m_resting = nullptr;
    }
    // The event is only watched; returning false lets the button handle it as usual.
    return false;
}

QStringList ConnectionsAhead::originsOf(const QStringList &addresses)
{
    QStringList origins;
    for (const QString &address : addresses) {
        // Two bookmarks on one site yield one origin, in the order first met.
        if (const QString origin = connectAheadOrigin(address);
            !origin.isEmpty() && !origins.contains(origin))
            origins.append(origin);
    }
    return origins;
}

void ConnectionsAhead::connectTo(const QStringList &origins)
{
    if (!turnedOff(*MainIni, section, key))
        connectAheadIfLoaded(origins);
}

// A button that is neither the search button nor a bookmark gives an empty address.
QString ConnectionsAhead::addressBehind(const QPushButton *button) const
{
    if (button == m_form.BSearch)
        return settingNow(searchSection, searchKey);
    for (int n = 1; n <= bookmarkCount; ++n) {
        if (button == m_form.*bookmark(n).button)
            return settingNow(todaySection, bookmark(n).key);
    }
    return {};
}
