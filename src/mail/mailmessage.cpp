// GLib's headers use "signals" as a name, which Qt's keywords would rewrite: they come first.
#include <gmime/gmime.h>

#include "mail/mailmessage.h"

#include "platform/ansi.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace mail {

namespace {
void initGMime()
{
    static const bool ready = [] {
        g_mime_init();
        return true;
    }();
    Q_UNUSED(ready);
}

template<typename T>
struct GObjectUnref
{
    void operator()(T *p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template<typename T>
using GPtr = std::unique_ptr<T, GObjectUnref<T>>;

QString fromGChar(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QStringList splitLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Text that names no charset: UTF-8 when it reads as such, else the single-byte fallback that
// raw 8-bit header text gets, in its Windows form.
QString undeclaredText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? platform::fromAnsi(bytes) : text;
}

// Header text decoded from raw 8-bit bytes comes as Latin-1, whose 0x80-0x9F are controls
// nobody writes; the Windows code page has its letters and signs there.
QString headerText(const char *text)
{
    QString s = fromGChar(text);
    for (QChar &c : s)
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9f)
            c = platform::ansiChar(uchar(c.unicode()));
    return s;
}

QString partText(GMimeObject *object)
{
    if (!GMIME_IS_TEXT_PART(object))
        return {};
    if (!g_mime_text_part_get_charset(GMIME_TEXT_PART(object))) {
        GMimeDataWrapper *content = g_mime_part_get_content(GMIME_PART(object));
        if (!content)
            return {};
        GPtr<GMimeStream> decoded(g_mime_stream_mem_new());
        g_mime_data_wrapper_write_to_stream(content, decoded.get());
        GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(decoded.get()));
        return undeclaredText(QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len)));
    }
    char *text = g_mime_text_part_get_text(GMIME_TEXT_PART(object));
    const QString s = fromGChar(text);
    g_free(text);
    return s;
}

bool isReadableText(GMimeObject *object)
{
    return GMIME_IS_TEXT_PART(object) && !g_mime_part_is_attachment(GMIME_PART(object));
}

void collectPart(GMimeObject *parent, GMimeObject *part, gpointer data)
{
    Q_UNUSED(parent);
    if (GMIME_IS_MULTIPART(part))
        return; // its own parts follow
    auto *parts = static_cast<QList<MessagePart> *>(data);
    MessagePart p;
    GMimeContentType *type = g_mime_object_get_content_type(part);
    char *mime = type ? g_mime_content_type_get_mime_type(type) : nullptr;
    p.contentType = fromGChar(mime);
    g_free(mime);
    p.isText = isReadableText(part);
    if (p.isText)
        p.lines = splitLines(partText(part));
    parts->append(p);
}
} // namespace

MailMessage parseMessage(const QByteArray &raw)
{
    initGMime();
    MailMessage m;
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(raw.constData(), size_t(raw.size())));
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!message)
        return m;

    m.subject = headerText(g_mime_message_get_subject(message.get()));
    if (InternetAddressList *from = g_mime_message_get_from(message.get());
        from && internet_address_list_length(from) > 0) {
        char *text = internet_address_list_to_string(from, nullptr, FALSE);
        m.from = headerText(text);
        g_free(text);
    }
    if (GDateTime *date = g_mime_message_get_date(message.get()))
        m.date = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(date), Qt::UTC).toLocalTime();

    GMimeObject *body = g_mime_message_get_mime_part(message.get());
    if (body && GMIME_IS_MULTIPART(body)) {
        m.hasParts = true;
        g_mime_message_foreach(message.get(), collectPart, &m.parts);
    } else if (body && isReadableText(body)) {
        m.body = splitLines(partText(body));
    }
    return m;
}

namespace {
// The header's fields as (name, value): folded lines joined, up to the first empty line. The
// value keeps the blank after the colon, as the message component keeps it.
QList<std::pair<QByteArray, QByteArray>> headerFields(const QByteArray &raw)
{
    QList<std::pair<QByteArray, QByteArray>> fields;
    qsizetype pos = 0;
    const qsizetype size = raw.size();
    while (pos < size) {
        qsizetype end = raw.indexOf('\n', pos);
        if (end < 0)
            end = size;
        QByteArray line = raw.mid(pos, end - pos);
        pos = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            break;
        if ((line.at(0) == ' ' || line.at(0) == '\t') && !fields.isEmpty()) {
            fields.last().second += line;
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        fields.append({line.left(colon).trimmed(), line.mid(colon + 1)});
    }
    return fields;
}
} // namespace

MailMessage parseHeader(const QByteArray &raw)
{
    initGMime();
    MailMessage m;
    const QList<std::pair<QByteArray, QByteArray>> fields = headerFields(raw);
    // A subject or date given twice counts by its last, and the senders of every From field
    // add up, as for a whole message.
    GPtr<InternetAddressList> senders(internet_address_list_new());
    for (const auto &[name, value] : fields) {
        if (qstricmp(name.constData(), "Subject") == 0) {
            char *text = g_mime_utils_header_decode_text(nullptr, value.constData());
            m.subject = headerText(text).trimmed();
            g_free(text);
        } else if (qstricmp(name.constData(), "From") == 0) {
            if (InternetAddressList *list = internet_address_list_parse(nullptr, value.constData())) {
                internet_address_list_append(senders.get(), list);
                g_object_unref(list);
            }
        } else if (qstricmp(name.constData(), "Date") == 0) {
            m.date = QDateTime();
            if (GDateTime *when = g_mime_utils_header_decode_date(value.constData())) {
                m.date = QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(when), Qt::UTC).toLocalTime();
                g_date_time_unref(when);
            }
        }
    }
    if (internet_address_list_length(senders.get()) > 0) {
        char *text = internet_address_list_to_string(senders.get(), nullptr, FALSE);
        m.from = headerText(text);
        g_free(text);
    }
    return m;
}

QList<MailMessage> parseHeaders(const QList<QByteArray> &raws)
{
    initGMime(); // once, before any thread uses the library
    QList<MailMessage> parsed(raws.size());
    // Each thread parses objects of its own; the library's shared tables are read-only or
    // locked. A few dozen headers do not pay for a thread.
    constexpr qsizetype kPerThread = 32;
    const qsizetype threads =
        std::min<qsizetype>({4, qsizetype(std::max(1u, std::thread::hardware_concurrency())),
                             (raws.size() + kPerThread - 1) / kPerThread});
    MailMessage *out = parsed.data(); // each thread writes only its own elements
    auto parseRange = [&raws, out](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            out[i] = parseHeader(raws.at(i));
    };
    if (threads <= 1) {
        parseRange(0, raws.size());
        return parsed;
    }
    const qsizetype share = (raws.size() + threads - 1) / threads;
    std::vector<std::future<void>> others;
    for (qsizetype t = 1; t < threads; ++t)
        others.push_back(std::async(std::launch::async, parseRange, std::min(raws.size(), t * share),
                                    std::min(raws.size(), (t + 1) * share)));
    parseRange(0, std::min(raws.size(), share));
    for (std::future<void> &f : others)
        f.get();
    return parsed;
}

} // namespace mail
