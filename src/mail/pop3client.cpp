#include "mail/pop3client.h"

#include <QEventLoop>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace mail {

namespace {
const QByteArray kCrlf = "\r\n";

QString replyText(const QByteArray &line)
{
    // Servers speak ASCII; anything else shows as Latin-1 rather than breaking the message.
    return QString::fromLatin1(line).trimmed();
}
} // namespace

Pop3Client::Pop3Client(QObject *parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
{
}

Pop3Client::~Pop3Client() = default;

void Pop3Client::splitHost(const QString &text, QString &host, quint16 &port)
{
    host = text;
    port = kDefaultPort;
    QString portText;
    if (text.startsWith(QLatin1Char('['))) { // [IPv6] or [IPv6]:port
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return;
        host = text.mid(1, close - 1);
        if (close + 1 == text.size() || text.at(close + 1) != QLatin1Char(':'))
            return;
        portText = text.mid(close + 2);
    } else {
        // A bare IPv6 address has several colons and no port.
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        if (colon <= 0 || text.lastIndexOf(QLatin1Char(':')) != colon)
            return;
        portText = text.mid(colon + 1);
        bool ok = false;
        const uint p = portText.toUInt(&ok);
        if (!ok || p == 0 || p > 65535)
            return;
        host = text.left(colon);
    }
    bool ok = false;
    const uint p = portText.toUInt(&ok);
    if (ok && p > 0 && p <= 65535)
        port = quint16(p);
}

bool Pop3Client::connected() const
{
    return m_socket->state() != QAbstractSocket::UnconnectedState;
}

void Pop3Client::requireConnected() const
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        throw Pop3Error(QStringLiteral("Not connected."));
}

void Pop3Client::failConnection(const QString &message)
{
    m_socket->abort();
    m_buffer.clear();
    throw Pop3Error(message);
}

void Pop3Client::failReply(const Reply &reply)
{
    throw Pop3Error(reply.text.isEmpty() ? QStringLiteral("The server refused the command.") : reply.text);
}

// Waits, handling the window's events, until the socket has news or the time-out passes.
void Pop3Client::waitForData(const char *what)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool woken = false;
    bool timedOut = false;
    auto wake = [&] {
        woken = true;
        loop.quit();
    };
    const auto c1 = connect(m_socket, &QTcpSocket::readyRead, &loop, wake);
    const auto c2 = connect(m_socket, &QTcpSocket::connected, &loop, wake);
    const auto c3 = connect(m_socket, &QTcpSocket::disconnected, &loop, wake);
    const auto c4 = connect(m_socket, &QTcpSocket::errorOccurred, &loop, wake);
    connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        wake();
    });
    QPointer<Pop3Client> alive(this);
    timer.start(m_limits.timeoutMs);
    loop.exec();
    if (!alive)
        throw Pop3Error(QStringLiteral("The mail connection was closed."));
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    QObject::disconnect(c3);
    QObject::disconnect(c4);
    if (timedOut)
        failConnection(QStringLiteral("No answer from the server while %1 (time-out).").arg(QLatin1String(what)));
    if (!woken) // the application is leaving its event loops
        failConnection(QStringLiteral("The mail connection was interrupted."));
}

void Pop3Client::connectAndLogin()
{
    if (connected())
        m_socket->abort();
    m_buffer.clear();
    QString host;
    quint16 port = kDefaultPort;
    splitHost(m_host, host, port);
    m_socket->connectToHost(host, port);
    while (m_socket->state() != QAbstractSocket::ConnectedState) {
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            failConnection(m_socket->errorString());
        waitForData("connecting");
    }
    const Reply greeting = readStatus();
    if (!greeting.ok) {
        m_socket->abort();
        failReply(greeting);
    }
    if (const Reply r = command("USER " + m_user.toUtf8()); !r.ok)
        failReply(r);
    if (const Reply r = command("PASS " + m_password.toUtf8(), true); !r.ok)
        failReply(r);
}

Pop3Client::Reply Pop3Client::command(const QByteArray &line, bool sensitive)
{
    Q_UNUSED(sensitive); // nothing is logged; the flag keeps the password line recognisable
    requireConnected();
    if (line.contains('\r') || line.contains('\n'))
        throw Pop3Error(QStringLiteral("A line break cannot be sent to the server."));
    m_socket->write(line + kCrlf);
    return readStatus();
}

Pop3Client::Reply Pop3Client::readStatus()
{
    const QByteArray line = readLine();
    Reply r;
    if (line.startsWith("+OK")) {
        r.ok = true;
        r.text = replyText(line.mid(3));
    } else if (line.startsWith("-ERR")) {
        r.text = replyText(line.mid(4));
    } else {
        failConnection(QStringLiteral("Unexpected answer from the server: %1").arg(replyText(line.left(200))));
    }
    return r;
}

QByteArray Pop3Client::readLine()
{
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n');
        if (end >= 0) {
            if (end > m_limits.lineBytes)
                failConnection(QStringLiteral("The server sent a line longer than %1 bytes.").arg(m_limits.lineBytes));
            QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            return line;
        }
        if (m_buffer.size() > m_limits.lineBytes)
            failConnection(QStringLiteral("The server sent a line longer than %1 bytes.").arg(m_limits.lineBytes));
        if (m_socket->bytesAvailable() > 0) {
            // Never take more than a line's worth beyond what is already held.
            m_buffer.append(m_socket->read(m_limits.lineBytes + 2 - m_buffer.size()));
            continue;
        }
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            failConnection(QStringLiteral("The server closed the connection."));
        waitForData("reading");
    }
}

QByteArray Pop3Client::readMultiline()
{
    QByteArray data;
    for (;;) {
        QByteArray line = readLine();
        if (line == ".")
            return data;
        if (line.startsWith('.'))
            line.remove(0, 1);
        if (data.size() + line.size() + 2 > m_limits.messageBytes)
            failConnection(QStringLiteral("The message is larger than %1 bytes.").arg(m_limits.messageBytes));
        data.append(line);
        data.append(kCrlf);
    }
}

int Pop3Client::count()
{
    const Reply r = command("STAT");
    if (!r.ok)
        failReply(r);
    bool ok = false;
    const int n = r.text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toInt(&ok);
    if (!ok || n < 0)
        failConnection(QStringLiteral("Unexpected answer from the server: %1").arg(r.text.left(200)));
    return n;
}

QByteArray Pop3Client::header(int k)
{
    const Reply r = command("TOP " + QByteArray::number(k) + " 0");
    if (!r.ok)
        failReply(r);
    return readMultiline();
}

qint64 Pop3Client::size(int k)
{
    const Reply r = command("LIST " + QByteArray::number(k));
    if (!r.ok)
        failReply(r);
    // "+OK k size"
    bool ok = false;
    const qint64 bytes = r.text.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty).toLongLong(&ok);
    return ok && bytes >= 0 ? bytes : -1;
}

std::optional<QByteArray> Pop3Client::retrieve(int k)
{
    const Reply r = command("RETR " + QByteArray::number(k));
    if (!r.ok)
        return std::nullopt;
    return readMultiline();
}

void Pop3Client::disconnect()
{
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->write("QUIT" + kCrlf);
        m_socket->flush();
        m_socket->disconnectFromHost();
    }
    m_socket->abort();
    m_buffer.clear();
}

} // namespace mail
