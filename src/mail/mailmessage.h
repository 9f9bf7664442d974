#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace mail {

// One part of a message with parts: a text part with its lines, or an attachment (kept only as
// such: nothing of it is decoded).
struct MessagePart
{
    bool isText = false;
    QString contentType;
    QStringList lines;
};

// What the check and the reader take from an Internet message (a whole one, or only its
// header as TOP gives it): the subject with its encoded words decoded, the sender as text, the
// date, and the body, as lines of text for a message without parts or as its parts in order.
struct MailMessage
{
    QString subject;
    QString from;
    QDateTime date; // invalid when the message has none that reads
    bool hasParts = false;
    QStringList body;
    QList<MessagePart> parts;
};

MailMessage parseMessage(const QByteArray &raw);
// The subject, sender and date of a header as TOP gives it, decoded as parseMessage decodes
// them, without building the whole message: the check reads a thousand of them at a time.
MailMessage parseHeader(const QByteArray &raw);
// parseHeader of each header, in order; a long list is shared among a few threads, since the
// sender's text alone costs more than reading its header from the server.
QList<MailMessage> parseHeaders(const QList<QByteArray> &raws);

} // namespace mail
