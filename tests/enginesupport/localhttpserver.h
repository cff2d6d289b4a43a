#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

// A tiny HTTP server on 127.0.0.1 serving the pages a test gives it, and counting requests.
// Two paths misbehave on purpose: /hang never answers, /garbage answers with bytes that are not
// HTTP.
class LocalHttpServer : public QObject
{
    Q_OBJECT
public:
    LocalHttpServer();

    void setPage(const QString &path, const QByteArray &body,
                 const QByteArray &contentType = "text/html; charset=utf-8");
    QUrl url(const QString &pathAndQuery) const;
    // Requests received for the path (query included when the request had one).
    int requestCount(const QString &pathAndQuery) const;
    QStringList requests() const { return m_requests; }
    // Connections accepted so far, whether or not a request came on them.
    int connectionCount() const { return m_connections; }
    // Which connection, counted from 1 in the order accepted, the first request for the path and
    // query came on; 0 when none came.
    int connectionOfFirstRequest(const QString &pathAndQuery) const
    {
        return m_firstConnection.value(pathAndQuery);
    }
    // Closes every connection still open, as a server does with idle ones.
    void closeConnections();
    // The header lines of the last request for the path, as received.
    QByteArray lastHeaders(const QString &path) const { return m_headers.value(path); }
    // Extra header lines sent with the path's page, e.g. "Set-Cookie: ...\r\n".
    void setExtraHeaders(const QString &path, const QByteArray &lines)
    {
        m_extraHeaders.insert(path, lines);
    }

    // The status line answered for the path instead of "200 OK", e.g. "401 Unauthorized".
    void setStatus(const QString &path, const QByteArray &status) { m_status.insert(path, status); }

    // Serves the path as a file to save, of size bytes, sent a piece at a time as the client
    // takes them; with dropAfter >= 0 the connection is cut after that many of them, as a site
    // going away does.
    void setDownload(const QString &path, qint64 size, qint64 dropAfter = -1)
    {
        m_downloads.insert(path, {size, dropAfter});
    }
    // Downloads being sent now, on connections the client has not closed.
    int downloadsSending() const { return m_sending; }

private:
    struct Download
    {
        qint64 size;
        qint64 dropAfter;
    };

    void serve(QTcpSocket *socket);
    void sendDownload(QTcpSocket *socket, const QString &path, const Download &download);

    QTcpServer m_server;
    QHash<QString, QByteArray> m_pages;
    QHash<QString, QByteArray> m_types;
    QHash<QString, QByteArray> m_headers;
    QHash<QString, QByteArray> m_extraHeaders;
    QHash<QString, QByteArray> m_status;
    QStringList m_requests;
    int m_connections = 0;
    QHash<QString, int> m_firstConnection;
    QList<QPointer<QTcpSocket>> m_open;
    QHash<QString, Download> m_downloads;
    int m_sending = 0;
};

// A page titled title with the given body.
QByteArray htmlPage(const QString &title, const QString &body = {});
