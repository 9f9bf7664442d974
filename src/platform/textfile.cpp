/*
 * Moves whole files between disk and memory, and ANSI text between bytes and lines. The line
 * reader and writer work on memory alone; readWholeFile and replaceFile do the disk work and
 * report failures as IoError with the path and reason. A save goes to a temporary file that takes
 * the target's place only at commit, and removeStaleTemporaries clears away those an interrupted
 * save left behind.
 */
#include "platform/textfile.h"

#include "platform/ansi.h"
#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace platform {

namespace {
constexpr char kCtrlZ = 26;
constexpr char kCR = 13;
constexpr char kLF = 10;
} // namespace

AnsiLineReader::AnsiLineReader(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
    // The text ends before the first Ctrl-Z; neither readLine nor rest returns anything from there
    // on.
    const qsizetype z = m_bytes.indexOf(kCtrlZ);
    m_end = z < 0 ? m_bytes.size() : z;
}

QString AnsiLineReader::readLine()
{
    const qsizetype start = m_pos;
    // Only a CR ends a line, and an LF right after it is swallowed. A lone LF stays in the text:
    // "a\nb\r\nc" reads as "a\nb", then "c". At the end the result is empty, just as for a blank
    // line.
    while (m_pos < m_end && m_bytes.at(m_pos) != kCR)
        ++m_pos;
    const QByteArray line = m_bytes.mid(start, m_pos - start);
    if (m_pos < m_end) {
        ++m_pos; // the CR
        if (m_pos < m_end && m_bytes.at(m_pos) == kLF)
            ++m_pos;
    }
    return fromAnsi(line);
}

QByteArray AnsiLineReader::rest(qsizetype from) const
{
    // Past the end the length could be -1, which mid takes as everything that remains, Ctrl-Z
    // included.
    if (from >= m_end)
        return {};
    return m_bytes.mid(from, m_end - from);
}

void AnsiLineWriter::writeLine(const QString &line)
{
    m_bytes.append(toAnsi(line));
    m_bytes.append("\r\n");
}

bool fileExists(const QString &path)
{
    return QFileInfo::exists(path);
}

QByteArray readWholeFile(const QString &path)
{
    QFileInfo info(path);
    if (info.isDir())
        throw IoError(QStringLiteral("Cannot read file \"%1\": it is a folder").arg(QDir::toNativeSeparators(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(QStringLiteral("Cannot open file \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll returns what it got even after a failure, so only the error state reveals a partial
    // read.
    if (file.error() != QFileDevice::NoError)
        throw IoError(QStringLiteral("Cannot read file \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return bytes;
}

void replaceFile(const QString &path, const QByteArray &bytes)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (QFileInfo(path).isDir())
        throw IoError(QStringLiteral("Cannot write file \"%1\": it is a folder").arg(shown));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw IoError(QStringLiteral("Cannot write file \"%1\": %2").arg(shown, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        // The reason is fetched before cancelling, which could change the file's error state.
        const QString why = file.errorString();
        file.cancelWriting();
        throw IoError(QStringLiteral("Cannot write file \"%1\": %2").arg(shown, why));
    }
    if (!file.commit())
        throw IoError(QStringLiteral("Cannot write file \"%1\": %2").arg(shown, file.errorString()));
}

void removeStaleTemporaries(const QString &path)
{
    const QFileInfo target(path);
    // The folder listing accepts any six characters; this keeps letters and digits only, so
    // "a.ini.old-01" stays. A save in progress has a temporary of the same form, so none may be
    // running for this path.
    const QRegularExpression temporal(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(target.fileName())));
    QDir folder = target.absoluteDir();
    const QStringList candidates = folder.entryList({target.fileName() + QStringLiteral(".??????")},
                                                    QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : candidates) {
        if (temporal.match(name).hasMatch())
            folder.remove(name);
    }
}

} // namespace platform
