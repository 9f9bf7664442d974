/*
 * Speaks POP3 over one socket while the caller waits: every wait runs a nested event loop in
 * waitFor, so the window stays alive. Received bytes gather in m_buffer, with m_pos at the first
 * unread one; takeLine cuts lines from there, and status replies and multi-line bodies are both
 * built on it. connectAndLogin must succeed before the commands that count, list or fetch.
 * Failures surface as Pop3Error: failConnection drops the connection first, while failReply leaves
 * the session usable. Replies are matched to commands only by their order, so each one must be
 * read to its end before the next is awaited.
 */
#include "mail/pop3client.h"

#include "platform/ansi.h"

#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>

#include <cstdio>

namespace mail {

namespace {
const QByteArray kCrlf = "\r\n";

QString replyText(QByteArrayView line)
{
    // Servers speak ASCII; anything else shows as Latin-1 rather than breaking the message.
    return QString::fromLatin1(line).trimmed();
}

// What the user is told about a certificate that does not prove the server is the one named.
QString certificateProblem(const QSslError &error)
{
    // Six codes for a chain that leads to no known authority share one text. A code not listed
    // here shows Qt's own wording.
    switch (error.error()) {
    case QSslError::HostNameMismatch:
        return QStringLiteral("el certificado no es de ese servidor");
    case QSslError::CertificateExpired:
        return QStringLiteral("el certificado ha caducado");
    case QSslError::CertificateNotYetValid:
        return QString::fromUtf8("el certificado aún no es válido");
    case QSslError::CertificateRevoked:
        return QStringLiteral("el certificado ha sido revocado");
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
        return QString::fromUtf8("el certificado no lo firma ninguna autoridad de confianza");
    default:
        return error.errorString();
    }
}
} // namespace

Pop3Client::Pop3Client(QObject *parent)
    : QObject(parent)
{
    // Single shot matters: waitFor takes an inactive m_deadline to mean that the time is over, and
    // a repeating timer would stay active after its time-out.
    m_deadline.setSingleShot(true);
    m_aheadDeadline.setSingleShot(true);
    // The certificates of this PEM file are added to the system's in startTls, not put in their
    // place. With no variable or no such file the list stays empty and only the system's count.
    const QString testAuthorities = qEnvironmentVariable("VELASTRIN_TEST_CA");
    if (!testAuthorities.isEmpty() && QFile::exists(testAuthorities))
        m_authorities = QSslCertificate::fromPath(testAuthorities, QSsl::Pem);
}

Pop3Client::~Pop3Client() = default;

// "host:995" gives "host" and 995; "[::1]:110" gives "::1" and 110. The results start as the whole
// text and the default port, so each early return leaves a usable pair: "host:abc" stays whole,
// with the default port.
void Pop3Client::splitHost(const QString &text, QString &host, quint16 &port)
{
    host = text;
    port = kDefaultPort;
    QString portText;
    if (text.startsWith(QLatin1Char('['))) { // [IPv6] or [IPv6]:port
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return;
        // The brackets go even when the port after them is missing or bad: "[::1]:0" gives "::1"
        // with the default port.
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
    // Both branches end here. For a bracketed host this is the only check of the port: 0, a number
    // above 65535 or other text leaves the default.
    bool ok = false;
    const uint p = portText.toUInt(&ok);
    if (ok && p > 0 && p <= 65535)
        port = quint16(p);
}

// True also while the socket is still connecting or closing, so that connectAndLogin aborts a
// half-made connection too. requireConnected is stricter and accepts only the connected state.
bool Pop3Client::connected() const
{
    return m_socket && m_socket->state() != QAbstractSocket::UnconnectedState;
}

bool Pop3Client::encrypted() const
{
    return m_socket && m_socket->isEncrypted();
}

void Pop3Client::requireConnected() const
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        throw Pop3Error(QStringLiteral("Not connected."));
}

// Never returns, and callers such as statusOf rely on that. The unread bytes go with the
// connection, or the next session would take them for its greeting.
void Pop3Client::failConnection(const QString &message)
{
    m_deadline.stop();
    m_aheadDeadline.stop();
    if (m_socket)
        m_socket->abort();
    m_buffer.clear();
    m_pos = 0;
    throw Pop3Error(message);
}

// The connection stays open: the refusal was read whole, so the next command still meets its own
// reply.
void Pop3Client::failReply(const Reply &reply)
{
    throw Pop3Error(reply.text.isEmpty() ? QStringLiteral("The server refused the command.") : reply.text);
}

// The errors are read before failConnection aborts the socket. The message can say that no
// password was sent because both calls come before PASS in connectAndLogin.
void Pop3Client::failTls(const QString &host)
{
    const QList<QSslError> errors = m_socket->sslHandshakeErrors();
    QString why = errors.isEmpty() ? m_socket->errorString() : certificateProblem(errors.first());
    if (why.isEmpty())
        why = QStringLiteral("el servidor cerró la conexión");
    failConnection(QString::fromUtf8("No se pudo establecer una conexión segura con el servidor %1: %2. "
                                     "No se ha enviado la contraseña.")
                       .arg(host, why));
}

// Waits, handling the window's events, until `done` holds, the connection ends or the
// deadline of the awaited reply passes.
void Pop3Client::waitFor(const char *what, const std::function<bool()> &done)
{
    // A handler run by the nested loop may delete this client, and its socket with it. The pointer
    // tells, and after that no member may be touched.
    QPointer<Pop3Client> alive(this);
    // The condition is tested before the deadline, so data that arrived in time counts even if the
    // timer has run out since. The caller must have started m_deadline, as one never started looks
    // expired.
    while (!done()) {
        if (!m_deadline.isActive())
            failConnection(QStringLiteral("No answer from the server while %1 (time-out).").arg(QLatin1String(what)));
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            return; // the caller tells what ended it
        QEventLoop loop;
        bool woken = false;
        auto wake = [&] {
            woken = true;
            loop.quit();
        };
        // The loop is the context of these connections, so they end with it; otherwise a later
        // signal would call a lambda whose locals are gone.
        connect(m_socket, &QSslSocket::readyRead, &loop, wake);
        connect(m_socket, &QSslSocket::connected, &loop, wake);
        connect(m_socket, &QSslSocket::encrypted, &loop, wake);
        connect(m_socket, &QSslSocket::disconnected, &loop, wake);
        connect(m_socket, &QSslSocket::errorOccurred, &loop, wake);
        connect(&m_deadline, &QTimer::timeout, &loop, wake);
        loop.exec();
        if (!alive)
            throw Pop3Error(QStringLiteral("The mail connection was closed."));
        if (!woken) // the application is leaving its event loops
            failConnection(QStringLiteral("The mail connection was interrupted."));
    }
}

// Only prepares the socket. The handshake is started by the caller afterwards and takes the
// settings made here.
void Pop3Client::startTls(const QString &host)
{
    if (!QSslSocket::supportsSsl())
        failConnection(QString::fromUtf8("No se pudo establecer una conexión segura con el servidor %1: este "
                                         "sistema no tiene TLS. No se ha enviado la contraseña.")
                           .arg(host));
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    if (!m_authorities.isEmpty())
        conf.setCaCertificates(QSslConfiguration::systemCaCertificates() + m_authorities);
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket->setSslConfiguration(conf);
    // The certificate is checked against the host as splitHost gives it, without port or brackets.
    m_socket->setPeerVerifyName(host);
}

void Pop3Client::connectAndLogin()
{
    // Made at the first connection: a socket loads the TLS library, which the start-up need not wait for.
    if (!m_socket)
        m_socket = new QSslSocket(this);
    // Whatever an earlier session left, bytes or announced extensions, must not count for this
    // one.
    if (connected())
        m_socket->abort();
    m_buffer.clear();
    m_pos = 0;
    m_pipelining = false;
    m_stls = false;
    QString host;
    quint16 port = kDefaultPort;
    splitHost(m_host, host, port);
    // The port alone decides. On m_encryptedPort the encryption comes before the greeting; on
    // another port the greeting is read in clear and STLS may follow if the server offers it.
    const bool tlsFirst = port == m_encryptedPort;
    // This one deadline covers the connection, a handshake made first and the greeting; it is next
    // restarted when CAPA is sent.
    m_deadline.start(m_limits.timeoutMs);
    if (tlsFirst) {
        startTls(host);
        m_socket->connectToHostEncrypted(host, port);
    } else {
        m_socket->setSslConfiguration(QSslConfiguration::defaultConfiguration());
        m_socket->connectToHost(host, port);
    }
    waitFor("connecting", [this] { return m_socket->state() == QAbstractSocket::ConnectedState; });
    // waitFor also returns when the connection has ended, so each wait here is followed by a test
    // of what was awaited.
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        failConnection(m_socket->errorString());
    if (tlsFirst) {
        waitFor("setting up the encryption", [this] { return m_socket->isEncrypted(); });
        if (!m_socket->isEncrypted())
            failTls(host);
    }
    const Reply greeting = readStatus();
    if (!greeting.ok) {
        m_socket->abort();
        failReply(greeting);
    }
    readCapabilities();
    if (m_stls && !m_socket->isEncrypted()) {
        // A refusal ends the session instead of going on to USER and PASS in clear. The time
        // allowed for STLS also covers the handshake that follows it.
        const Reply r = command("STLS");
        if (!r.ok)
            failConnection(QString::fromUtf8("El servidor %1 ofrece una conexión segura pero la rechazó: %2. "
                                             "No se ha enviado la contraseña.")
                               .arg(host, r.text));
        // Nothing may come between the answer and the encryption: whatever did was not the server's.
        if (m_pos < m_buffer.size() || m_socket->bytesAvailable() > 0)
            failConnection(QString::fromUtf8("El servidor %1 envió datos antes de cifrar la conexión. "
                                             "No se ha enviado la contraseña.")
                               .arg(host));
        m_buffer.clear();
        m_pos = 0;
        startTls(host);
        m_socket->startClientEncryption();
        waitFor("setting up the encryption", [this] { return m_socket->isEncrypted(); });
        if (!m_socket->isEncrypted())
            failTls(host);
        // What the server said before the encryption may have been changed on the way.
        readCapabilities();
    }
    if (const Reply r = command("USER " + platform::toAnsi(m_user)); !r.ok)
        failReply(r);
    if (const Reply r = command("PASS " + platform::toAnsi(m_password)); !r.ok)
        failReply(r);
}

// Both flags are cleared first, so the second call, after STLS, keeps nothing learnt in clear.
// Only the first word of a line counts, in capitals: "pipelining" is recognised, and arguments
// after a name are ignored.
void Pop3Client::readCapabilities()
{
    m_pipelining = false;
    m_stls = false;
    const Reply r = command("CAPA");
    if (!r.ok)
        return; // an older server: no extensions
    const QByteArray list = readMultiline();
    for (const QByteArray &line : list.split('\n')) {
        const QByteArray name = line.trimmed().split(' ').value(0).toUpper();
        if (name == "PIPELINING")
            m_pipelining = true;
        else if (name == "STLS")
            m_stls = true;
    }
}

// The deadline runs from here and arriving data does not extend it: a multi-line reply must come
// whole within the same time as a short one.
void Pop3Client::send(const QByteArray &lines)
{
    requireConnected();
    m_socket->write(lines);
    m_deadline.start(m_limits.timeoutMs);
}

Pop3Client::Reply Pop3Client::command(const QByteArray &line)
{
    // The server would read what follows a line break as another command, for instance from a
    // password that holds one.
    if (line.contains('\r') || line.contains('\n'))
        throw Pop3Error(QStringLiteral("A line break cannot be sent to the server."));
    send(line + kCrlf);
    return readStatus();
}

Pop3Client::Reply Pop3Client::readStatus()
{
    const auto [line, length] = takeLine();
    return statusOf(QByteArrayView(line, length));
}

// "+OK 3 1200" gives ok and the text "3 1200"; "-ERR" leaves ok false. Anything else means the
// replies are out of step, so the connection is dropped, with at most 200 bytes quoted.
Pop3Client::Reply Pop3Client::statusOf(QByteArrayView line)
{
    Reply r;
    if (line.startsWith("+OK")) {
        r.ok = true;
        r.text = replyText(line.sliced(3));
    } else if (line.startsWith("-ERR")) {
        r.text = replyText(line.sliced(4));
    } else {
        failConnection(QStringLiteral("Unexpected answer from the server: %1")
                           .arg(replyText(line.first(std::min<qsizetype>(line.size(), 200)))));
    }
    return r;
}

QByteArray Pop3Client::readLine()
{
    const std::pair<const char *, qsizetype> line = takeLine();
    return QByteArray(line.first, line.second);
}

// The result points into m_buffer and holds only until the next call or until the buffer is
// cleared; readLine makes a copy. With "+OK\r\n" at m_pos 0 the line feed is at 4, the length
// becomes 3 without the carriage return, and m_pos moves to 5.
std::pair<const char *, qsizetype> Pop3Client::takeLine()
{
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n', m_pos);
        if (end >= 0) {
            if (end - m_pos > m_limits.lineBytes)
                failConnection(QStringLiteral("The server sent a line longer than %1 bytes.").arg(m_limits.lineBytes));
            const char *line = m_buffer.constData() + m_pos;
            qsizetype length = end - m_pos;
            m_pos = end + 1;
            if (length > 0 && line[length - 1] == '\r')
                --length;
            return {line, length};
        }
        // An unfinished line is measured too, or a server that sends no line feed would fill the
        // memory. Past this test at least 2 bytes can be asked for: with a limit of 1000 and 990
        // held, the read takes up to 12.
        const qsizetype held = m_buffer.size() - m_pos;
        if (held > m_limits.lineBytes)
            failConnection(QStringLiteral("The server sent a line longer than %1 bytes.").arg(m_limits.lineBytes));
        if (m_socket->bytesAvailable() > 0) {
            // Read bytes are dropped only when more must be fetched, so the lines already held are
            // cut without moving the buffer each time.
            m_buffer.remove(0, m_pos);
            m_pos = 0;
            // Never take more than a line's worth beyond what is already held.
            m_buffer.append(m_socket->read(m_limits.lineBytes + 2 - held));
            continue;
        }
        // Tested after the waiting bytes, so what the server sent before closing is still read.
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            failConnection(QStringLiteral("The server closed the connection."));
        waitFor("reading", [this] {
            return m_socket->bytesAvailable() > 0 || m_socket->state() != QAbstractSocket::ConnectedState;
        });
    }
}

// Returns the lines up to the lone dot, each ended by CR LF even if the server sent a bare line
// feed.
QByteArray Pop3Client::readMultiline()
{
    QByteArray data;
    for (;;) {
        // The line is read where it lies in the buffer: a thousand headers are a lot of lines.
        auto [line, length] = takeLine();
        // The end is looked for before a leading dot is removed: the line ".." stands for "." in
        // the text and would otherwise end the message early.
        if (length == 1 && line[0] == '.')
            return data;
        if (length > 0 && line[0] == '.') {
            ++line;
            --length;
        }
        // Counts the line with its CR LF before it is added. The rest of the message is still on
        // the way, so the connection cannot be kept.
        if (data.size() + length + 2 > m_limits.messageBytes)
            failConnection(QStringLiteral("The message is larger than %1 bytes.").arg(m_limits.messageBytes));
        data.append(line, length);
        data.append(kCrlf);
    }
}

// "+OK 3 1200" gives 3; the total size after it is not used.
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

// TOP with 0 asks for the header and no lines of the body.
QByteArray Pop3Client::header(int k)
{
    const Reply r = command("TOP " + QByteArray::number(k) + " 0");
    if (!r.ok)
        failReply(r);
    return readMultiline();
}

// The text "2 1500" gives 1500. A missing or unreadable size gives -1, so the header is still
// usable without it.
qint64 Pop3Client::sizeOf(const Reply &reply)
{
    // "+OK k size"
    bool ok = false;
    const qint64 bytes = reply.text.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty).toLongLong(&ok);
    return ok && bytes >= 0 ? bytes : -1;
}

qint64 Pop3Client::size(int k)
{
    const Reply r = command("LIST " + QByteArray::number(k));
    if (!r.ok)
        failReply(r);
    return sizeOf(r);
}

namespace {
// For 1 to 2 this makes TOP 1 0, LIST 1, TOP 2 0, LIST 2, each on its line, the order in which
// readListed takes the replies. A message needs 15 fixed bytes and its number twice, so 32 are
// enough up to 8 digits.
QByteArray listCommands(int from, int to)
{
    QByteArray lines;
    lines.reserve(qsizetype(to - from + 1) * 32);
    char number[16];
    for (int k = from; k <= to; ++k) {
        const int digits = std::snprintf(number, sizeof number, "%d", k);
        lines.append("TOP ", 4).append(number, digits).append(" 0\r\nLIST ", 9);
        lines.append(number, digits).append("\r\n", 2);
    }
    return lines;
}
} // namespace

namespace {
// "+OK" then a blank or the end: the reply to TOP, read without making its text.
bool plainOk(QByteArrayView line)
{
    // False does not mean a refusal: "+OKAY" fails here, yet statusOf accepts it.
    return line.size() >= 3 && line.startsWith("+OK") && (line.size() == 3 || line.at(3) == ' ');
}

// The size in "+OK k size" when the reply is written exactly so, as servers write it; -2 when
// it is written otherwise and must be read as any other reply.
qint64 plainSize(QByteArrayView line)
{
    if (!line.startsWith("+OK "))
        return -2;
    // In "+OK 2 1500" the numbers start at 4 and 6, and i ends at 10, the size of the line.
    // Eighteen digits always fit a qint64; a nineteenth is left unread, so the form does not match
    // and the result is -2.
    qsizetype i = 4;
    auto digits = [&](qint64 &value) {
        const qsizetype from = i;
        value = 0;
        while (i < line.size() && i - from < 18 && line.at(i) >= '0' && line.at(i) <= '9')
            value = value * 10 + (line.at(i++) - '0');
        return i > from;
    };
    qint64 k = 0, bytes = 0;
    if (!digits(k) || i >= line.size() || line.at(i++) != ' ' || !digits(bytes) || i != line.size())
        return -2;
    return bytes;
}
} // namespace

// The commands of listCommands for the same range must be already sent. Each message takes three
// steps: the status of TOP, its header, the status of LIST.
QList<Pop3Client::Listed> Pop3Client::readListed(int first, int last)
{
    QList<Listed> listed;
    listed.reserve(last - first + 1);
    // A refusal in the middle leaves other replies on the way: the session cannot go on.
    auto refused = [this](QByteArrayView line) {
        const Reply r = statusOf(line);
        if (!r.ok)
            failConnection(r.text.isEmpty() ? QStringLiteral("The server refused the command.") : r.text);
        return r;
    };
    for (int k = first; k <= last; ++k) {
        Listed l;
        // The line must be judged before readMultiline, whose first takeLine may move the buffer
        // under it. If the reply is only written differently, refused returns and reading goes on.
        if (const auto [line, length] = takeLine(); !plainOk(QByteArrayView(line, length)))
            refused(QByteArrayView(line, length));
        l.header = readMultiline();
        const auto [line, length] = takeLine();
        l.size = plainSize(QByteArrayView(line, length));
        if (l.size == -2)
            l.size = sizeOf(refused(QByteArrayView(line, length)));
        listed.append(std::move(l));
    }
    return listed;
}

// Calls batch with the number of its first message and the list, in ascending order.
void Pop3Client::headers(int first, int last, const Batch &batch)
{
    // Each command waits for its reply here, so a refused message throws but leaves the session
    // usable, unlike a refusal among pipelined replies.
    if (!m_pipelining) {
        for (int from = first; from <= last; from += kPipelineBatch) {
            QList<Listed> listed;
            for (int k = from; k <= std::min(last, from + kPipelineBatch - 1); ++k) {
                Listed l;
                l.header = header(k);
                l.size = size(k);
                listed.append(l);
            }
            batch(from, listed);
        }
        return;
    }
    QPointer<Pop3Client> alive(this);
    int from = first;
    int to = std::min(last, from + kPipelineBatch - 1);
    send(listCommands(from, to));
    while (from <= last) {
        // The next batch goes before this one is read, so the server works while the
        // caller handles this one; its own deadline starts now.
        const int nextTo = std::min(last, to + kPipelineBatch);
        // If kPipelineBatch were 50 and last 120, 1-50 go first, 51-100 before 1-50 are read, and
        // 101-120 before 51-100 are read: at most two batches are under way.
        if (to < last) {
            requireConnected();
            // Written directly because send would restart m_deadline, which still times the batch
            // about to be read.
            m_socket->write(listCommands(to + 1, nextTo));
            m_aheadDeadline.start(m_limits.timeoutMs);
        }
        const QList<Listed> listed = readListed(from, to);
        // The next batch gets what is left of the time counted since its commands were written. An
        // expired timer reports -1, raised to 0, so the next wait ends at once unless its data is
        // there.
        if (to < last)
            m_deadline.start(std::max(0, m_aheadDeadline.remainingTime()));
        m_aheadDeadline.stop();
        // The replies to the next batch may already be arriving, so the callback must not send
        // commands through this client. It may disconnect or delete it, which the tests below
        // catch.
        batch(from, listed);
        if (!alive)
            return;
        from = to + 1;
        to = nextTo;
        if (from <= last && m_socket->state() != QAbstractSocket::ConnectedState)
            failConnection(QStringLiteral("The server closed the connection."));
    }
}

// A refusal gives no value instead of an exception, so the caller can tell a message that cannot
// be had from a broken connection.
std::optional<QByteArray> Pop3Client::retrieve(int k)
{
    const Reply r = command("RETR " + QByteArray::number(k));
    if (!r.ok)
        return std::nullopt;
    return readMultiline();
}

// May be called before any connection or twice. The answer to QUIT is not awaited; flush hands the
// command to the system now, since no event loop runs before the abort.
void Pop3Client::disconnect()
{
    m_deadline.stop();
    m_aheadDeadline.stop();
    if (!m_socket)
        return;
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->write("QUIT" + kCrlf);
        m_socket->flush();
        m_socket->disconnectFromHost();
    }
    m_socket->abort();
    m_buffer.clear();
    m_pos = 0;
}

} // namespace mail
