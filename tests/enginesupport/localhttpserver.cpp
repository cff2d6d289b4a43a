/*
 * Answers HTTP requests on a loopback port from tables the test fills. The constructor starts
 * listening and ties each accepted socket to serve(), which gathers bytes until the headers end,
 * records the request and then picks the answer: silence, noise, a download or a page. Downloads
 * go on to sendDownload(), which feeds them out on a timer. The work hangs on Qt signals, so
 * nothing is answered unless the event loop runs.
 */
#include "tests/enginesupport/localhttpserver.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

#include <utility>

LocalHttpServer::LocalHttpServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setProperty("serial", ++m_connections);
            m_open.append(socket);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // No port is named, so the system picks a free one; url() reads it back.
    m_server.listen(QHostAddress::LocalHost);
}

void LocalHttpServer::setPage(const QString &path, const QByteArray &body,
                              const QByteArray &contentType)
{
    m_pages.insert(path, body);
    m_types.insert(path, contentType);
}

QUrl LocalHttpServer::url(const QString &pathAndQuery) const
{
    // The path goes in last, so an escape in it such as %20 is not taken for a place marker.
    return QUrl(
        QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(pathAndQuery));
}

void LocalHttpServer::closeConnections()
{
    // The list is emptied here, so a second call touches only connections accepted since. A socket
    // already deleted reads as null.
    for (const QPointer<QTcpSocket> &socket : std::exchange(m_open, {})) {
        if (socket)
            socket->disconnectFromHost();
    }
}

int LocalHttpServer::requestCount(const QString &pathAndQuery) const
{
    return int(m_requests.count(pathAndQuery));
}

void LocalHttpServer::serve(QTcpSocket *socket)
{
    // A request may come in pieces: the earlier ones are kept on the socket and joined to the new
    // bytes.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    const QString target = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
    m_requests.append(target);
    if (!m_firstConnection.contains(target))
        m_firstConnection.insert(target, socket->property("serial").toInt());
    // Pages are looked up without the query, requests counted with it: "/a?x=1" is served as "/a".
    const QString path = target.section(QLatin1Char('?'), 0, 0);
    m_headers.insert(path, request.left(request.indexOf("\r\n\r\n")));
    if (path == QLatin1String("/hang"))
        return; // keeps the connection open and never answers
    if (path == QLatin1String("/garbage")) {
        QByteArray noise;
        // A fixed pattern (7, 138, 13 and so on), so each run sends the same bytes.
        for (int i = 0; i < 4096; ++i)
            noise.append(char((i * 131 + 7) % 256));
        socket->write(noise);
        socket->disconnectFromHost();
        return;
    }
    if (m_downloads.contains(path)) {
        sendDownload(socket, path, m_downloads.value(path));
        return;
    }
    const bool found = m_pages.contains(path);
    const QByteArray body = found ? m_pages.value(path) : QByteArray("not found");
    QByteArray response = "HTTP/1.1 " +
                          (found ? m_status.value(path, "200 OK") : QByteArray("404 Not Found")) +
                          "\r\n";
    response += m_extraHeaders.value(path);
    response +=
        "Content-Type: " + m_types.value(path, "text/html; charset=utf-8") +
        "\r\nCache-Control: no-store\r\nContent-Length: " + QByteArray::number(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
    socket->write(response);
    socket->disconnectFromHost();
}

void LocalHttpServer::sendDownload(QTcpSocket *socket, const QString &path,
                                   const Download &download)
{
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                  "Content-Disposition: attachment; filename=\"" +
                  path.section(QLatin1Char('/'), -1).toUtf8() +
                  "\"\r\nCache-Control: no-store\r\nContent-Length: " +
                  QByteArray::number(download.size) + "\r\nConnection: close\r\n\r\n");
    ++m_sending;
    auto *pump = new QTimer(socket);
    auto sent = std::make_shared<qint64>(0);
    // Reached from the timer and from the disconnected signal; the isActive() check lets the count
    // fall only once for a download.
    const auto stopped = [this, pump] {
        if (pump->isActive()) {
            pump->stop();
            --m_sending;
        }
    };
    connect(socket, &QTcpSocket::disconnected, pump, stopped);
    connect(pump, &QTimer::timeout, socket, [socket, download, sent, stopped] {
        // Checked between whole pieces of 65536 bytes: with dropAfter 100000 and a larger file,
        // 131072 are written before the cut. abort() discards what is still buffered, so the
        // client may get fewer.
        if (download.dropAfter >= 0 && *sent >= download.dropAfter) {
            stopped();
            socket->abort();
            return;
        }
        if (*sent >= download.size) {
            stopped();
            socket->disconnectFromHost();
            return;
        }
        if (socket->bytesToWrite() > 256 * 1024)
            return; // the client is not taking them
        const qint64 piece = std::min<qint64>(64 * 1024, download.size - *sent);
        socket->write(QByteArray(piece, 'd'));
        *sent += piece;
    });
    pump->start(5);
}

QByteArray htmlPage(const QString &title, const QString &body)
{
    // Title and body go in unescaped, so both may hold markup.
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
               "<body>%2</body></html>")
        .arg(title, body)
        .toUtf8();
}
