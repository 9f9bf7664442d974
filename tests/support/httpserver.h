#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <functional>

namespace testsupport {

// A small web server on 127.0.0.1 for tests: every GET is answered by the handler with a page
// (status 200, HTML in UTF-8) or, for an empty answer, status 404; a held answer is never sent,
// the connection staying open as a server that does not answer keeps it. Each request's target
// (path and query, as it came) is kept.
class HttpServer : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
        bool hold = false;
    };
    using Handler = std::function<Answer(const QByteArray &target)>;

    explicit HttpServer(Handler handler, QObject *parent = nullptr);

    bool listening() const { return m_server.isListening(); }
    // "http://127.0.0.1:PORT", no trailing slash.
    QString address() const;
    const QList<QByteArray> &targets() const { return m_targets; }
    void clearTargets() { m_targets.clear(); }

Q_SIGNALS:
    void requested(const QByteArray &target);

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    Handler m_handler;
    QList<QByteArray> m_targets;
};

} // namespace testsupport
