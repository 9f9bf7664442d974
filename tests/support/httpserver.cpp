/*
 * Answers local HTTP requests for tests. Each new socket is wired to serve(), which gathers bytes
 * until the headers are whole, notes the target, emits requested() and only then asks the handler.
 * Unless the answer is held, the reply is queued and the connection closed, after which the socket
 * deletes itself.
 */
#include "support/httpserver.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace testsupport {

HttpServer::HttpServer(Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{
    // Port 0 lets the system pick a free port, so address() has to ask the server which one it
    // got.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString HttpServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void HttpServer::serve(QTcpSocket *socket)
{
    // A request may come in several reads; the part so far waits in a property of its own socket,
    // so connections never mix.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    if (!request.contains("\r\n\r\n")) {
        socket->setProperty("request", request);
        return;
    }
    socket->setProperty("request", QByteArray());
    const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
    const QByteArray target = first.size() >= 2 ? first.at(1) : QByteArray();
    m_targets << target;
    Q_EMIT requested(target);
    Answer a = m_handler ? m_handler(target) : Answer{};
    if (a.hold)
        return;
    if (a.body.isEmpty() && a.status == 200)
        a.status = 404;
    const QByteArray reason = a.status == 200 ? "OK" : "Not Found";
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reason + "\r\n";
    reply += "Content-Type: " + a.contentType + "\r\n";
    reply += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
    reply += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
    reply += a.body;
    socket->write(reply);
    // Closes only once the queued reply has been sent.
    socket->disconnectFromHost();
}

} // namespace testsupport
