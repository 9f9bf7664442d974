#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Reads an ANSI text file line by line with the old text-file rules: a line ends at CR (an LF
// right after it belongs to the line end; a lone LF is text), the file ends at its physical end
// or at the first Ctrl-Z, and a line read at the end is empty.
class AnsiLineReader
{
public:
    explicit AnsiLineReader(QByteArray bytes);

    bool atEnd() const { return m_pos >= m_end; }
    QString readLine();
    // Where the next line starts, counted in bytes from the start of the file.
    qsizetype position() const { return m_pos; }
    // The bytes from `from` up to the logical end of the file (before any Ctrl-Z).
    QByteArray rest(qsizetype from) const;

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
};

// Collects lines, each ended by CR LF, and replaces a file with them in one step.
class AnsiLineWriter
{
public:
    void writeLine(const QString &line);
    void writeRaw(const QByteArray &bytes) { m_bytes.append(bytes); }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

bool fileExists(const QString &path);
// The whole file; IoError when it cannot be opened or read (a directory, no access).
QByteArray readWholeFile(const QString &path);
// Writes to a temporary file in the same folder and renames it over the target, so a crash or
// a full disk never leaves the file cut short. IoError on any failure; the old file then stays.
void replaceFile(const QString &path, const QByteArray &bytes);
// Removes what a replace that never finished (the program killed in the middle) left beside
// `path`: only files named as the replace names its temporary files, the name, a dot and six
// letters or digits.
void removeStaleTemporaries(const QString &path);

} // namespace platform
