#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class QPushButton;
class TForm1;

// Readies a connection to each site the window leads to, so that a click pays only for its request
// on a real network: the five bookmarks' and the search page's sites once the engine is ready, a
// button's site again when the pointer rests on it, and the likely site while an address is typed.
// Never a request, never an address the program would refuse; none at all with [Browser]
// ConnectAhead=0 in ai.ini. The engine decides what a hint is worth (Qt WebEngine 6.4 drops them).
class ConnectionsAhead : public QObject
{
    Q_OBJECT
public:
    explicit ConnectionsAhead(TForm1 &form);

    void engineReady();
    // The address the text being typed most likely leads to (the first suggestion), or none. Its
    // site is worth a connection only once the text names the beginning of that site, a few
    // characters of it at least: one key makes any site beginning with it the first suggestion.
    void likelyTypedAddress(const QString &typed, const QString &address);

    // How much of a site's name must be typed before its connection is readied.
    static constexpr int typedSiteAtLeast = 3;

    static constexpr const char *section = "Browser";
    static constexpr const char *key = "ConnectAhead";
    // How long the pointer rests on a button before its site is worth a connection, as a browser's
    // bookmark bar waits.
    static constexpr int restMs = 100;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The sites of the addresses the program would open, each once.
    static QStringList originsOf(const QStringList &addresses);
    void connectTo(const QStringList &origins);
    QString addressBehind(const QPushButton *button) const;

    TForm1 &m_form;
    QTimer m_rest;
    QPointer<QPushButton> m_resting;
    QString m_likelyOrigin;
};
