#pragma once

#include "server/serverlogin.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QSocketNotifier;
struct pg_conn;

// Listens on the address server for a notification channel, without ever blocking its thread:
// libpq's asynchronous connection and input, driven by socket notifiers of this thread's event
// loop. (Qt's driver subscribes too, but connects blocking and cannot say when its connection
// breaks while idle; this one also tells a server that refuses the desk from one that is out of
// reach.)
class ServerListener : public QObject
{
    Q_OBJECT
public:
    ServerListener(QByteArray connectOptions, int timeoutSeconds, QByteArray channel,
                   QObject *parent = nullptr);
    ~ServerListener() override;

    // Connects afresh (dropping a connection it has) and listens.
    void start();
    void stop() { drop(); }
    bool listening() const { return m_stage == Stage::Listening; }

Q_SIGNALS:
    void listeningStarted();
    // One or more notifications arrived.
    void notified();
    // The connection failed or broke: refused at log-in (someone must act), or out of reach
    // (no answer, a full or starting server, a session the server ended: it heals by itself).
    void lost(const LoginFailure &failure);

private:
    enum class Stage { Idle, Connecting, Subscribing, Listening };
    void advanceConnection();
    void socketReady();
    void watchSocket(bool forWriting);
    // The connection ended before it was up (why as the log-in's failure says) or after.
    void fail(const QString &why);
    void failLoggingIn();
    // What libpq says went wrong with the connection, as the server put it.
    QString connectionError() const;
    void drop();
    void forgetNotifier();

    const QByteArray m_options;
    const QByteArray m_channel;
    pg_conn *m_connection = nullptr;
    Stage m_stage = Stage::Idle;
    bool m_answered = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_timeout;
};
