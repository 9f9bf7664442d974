#include "platform/ini.h"

#include "platform/ansi.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QFileInfo>

#include <vector>

namespace platform {

namespace {

constexpr char kCR = 13;
constexpr char kLF = 10;
const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kNewLineEnd("\r\n");

// One physical line: its bytes and the bytes that ended it (empty for a last line without end).
struct Line
{
    QByteArray text;
    QByteArray end;
};

struct IniText
{
    QByteArray bom;
    std::vector<Line> lines;
};

IniText split(const QByteArray &bytes)
{
    IniText ini;
    qsizetype pos = 0;
    if (bytes.startsWith(kUtf8Bom)) {
        ini.bom = kUtf8Bom;
        pos = kUtf8Bom.size();
    }
    while (pos < bytes.size()) {
        qsizetype stop = pos;
        while (stop < bytes.size() && bytes.at(stop) != kCR && bytes.at(stop) != kLF)
            ++stop;
        Line line{bytes.mid(pos, stop - pos), {}};
        if (stop < bytes.size()) {
            qsizetype after = stop + 1;
            if (bytes.at(stop) == kCR && after < bytes.size() && bytes.at(after) == kLF)
                ++after;
            line.end = bytes.mid(stop, after - stop);
            stop = after;
        }
        ini.lines.push_back(std::move(line));
        pos = stop;
    }
    return ini;
}

QByteArray join(const IniText &ini)
{
    QByteArray bytes = ini.bom;
    for (const Line &line : ini.lines)
        bytes += line.text + line.end;
    return bytes;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text.at(from)))
        ++from;
    while (to > from && isBlank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(trimBlanks(a), trimBlanks(b), Qt::CaseInsensitive) == 0;
}

// "[name]" with blanks allowed around it; whatever follows the bracket is ignored.
bool sectionHeader(const QString &line, QString &name)
{
    const QString t = trimBlanks(line);
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = t.indexOf(QLatin1Char(']'), 1);
    if (close < 0)
        return false;
    name = t.mid(1, close - 1);
    return true;
}

// "name=value"; the value is everything after the first equals sign.
bool keyLine(const QString &line, QString &name, QString &value)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    name = line.left(eq);
    value = line.mid(eq + 1);
    return true;
}

// Where a key is, or would go, in the first section of that name.
struct Place
{
    qsizetype header = -1;  // the section's header line, -1 when there is no such section
    qsizetype key = -1;     // the first line holding the key, -1 when the section lacks it
    qsizetype lastKey = -1; // the section's last key line, -1 when it holds none
};

Place locate(const IniText &ini, const QString &section, const QString &key)
{
    Place place;
    const qsizetype count = qsizetype(ini.lines.size());
    QString name;
    QString value;
    for (qsizetype i = 0; i < count && place.header < 0; ++i) {
        if (sectionHeader(fromAnsi(ini.lines[i].text), name) && sameName(name, section))
            place.header = i;
    }
    if (place.header < 0)
        return place;
    for (qsizetype i = place.header + 1; i < count; ++i) {
        const QString line = fromAnsi(ini.lines[i].text);
        if (sectionHeader(line, name))
            break;
        if (!keyLine(line, name, value))
            continue;
        place.lastKey = i;
        if (place.key < 0 && sameName(name, key))
            place.key = i;
    }
    return place;
}

QString unquoted(const QString &value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// A line break inside a name or value would split the line and plant keys nobody wrote.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void insertLine(IniText &ini, qsizetype at, const QByteArray &text)
{
    if (at > 0 && ini.lines[at - 1].end.isEmpty())
        ini.lines[at - 1].end = kNewLineEnd;
    ini.lines.insert(ini.lines.begin() + at, Line{text, kNewLineEnd});
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    QByteArray bytes;
    try {
        if (!QFileInfo::exists(m_path))
            return defaultValue;
        bytes = readWholeFile(m_path);
    } catch (const IoError &) {
        return defaultValue; // an unreadable file holds no keys
    }
    const IniText ini = split(bytes);
    const Place place = locate(ini, section, key);
    if (place.key < 0)
        return defaultValue;
    QString name;
    QString value;
    keyLine(fromAnsi(ini.lines[place.key].text), name, value);
    return unquoted(trimBlanks(value)).left(kMaxValueLength);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    int value = 0;
    if (!tryStrToInt(readString(section, key, QString()), value))
        return defaultValue;
    return value;
}

namespace {

IoError unableToWrite(const QString &path)
{
    return IoError(QStringLiteral("Unable to write to %1").arg(path));
}

// The file as it stands, to be changed and written back; nothing when it does not exist yet.
IniText loadForWriting(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // Replacing goes through a new file, which a read-only file would not stop by itself.
    if (info.isDir() || !info.isWritable())
        throw unableToWrite(path);
    try {
        return split(readWholeFile(path));
    } catch (const IoError &) {
        throw unableToWrite(path); // what cannot be read must not be overwritten
    }
}

void setKey(IniText &ini, const QString &section, const QString &key, const QString &value)
{
    const QByteArray keyText = toAnsi(oneLine(trimBlanks(key)) + QLatin1Char('=') + oneLine(value));
    const Place place = locate(ini, section, key);
    if (place.key >= 0) {
        ini.lines[place.key].text = keyText; // its own line end stays
    } else if (place.header >= 0) {
        insertLine(ini, (place.lastKey >= 0 ? place.lastKey : place.header) + 1, keyText);
    } else {
        const QString header = QLatin1Char('[') + oneLine(trimBlanks(section)) + QLatin1Char(']');
        insertLine(ini, qsizetype(ini.lines.size()), toAnsi(header));
        insertLine(ini, qsizetype(ini.lines.size()), keyText);
    }
}

void store(const QString &path, const IniText &ini)
{
    try {
        replaceFile(path, join(ini));
    } catch (const IoError &) {
        throw unableToWrite(path);
    }
}

} // namespace

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    IniText ini = loadForWriting(m_path);
    setKey(ini, section, key, value);
    store(m_path, ini);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}


struct IniUpdate::Text : IniText
{
};

IniUpdate::IniUpdate(QString path)
    : m_path(std::move(path))
    , m_text(std::make_unique<Text>())
{
    static_cast<IniText &>(*m_text) = loadForWriting(m_path);
}

IniUpdate::~IniUpdate() = default;

void IniUpdate::writeString(const QString &section, const QString &key, const QString &value)
{
    setKey(*m_text, section, key, value);
}

void IniUpdate::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniUpdate::commit()
{
    store(m_path, *m_text);
}

} // namespace platform
