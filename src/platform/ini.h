#pragma once

#include <QString>

#include <memory>

namespace platform {

// The profile-string service of the old desktop: an INI text in the ANSI code page, read and
// written one key at a time. Nothing is kept between two calls, so every read sees the file as it
// is now and every write reads the file, changes that one key and replaces the file in one step.
//
// Reading: a missing file, section or key gives the caller's default; otherwise the value without
// the blanks around it and without one enclosing pair of double or single quotes, cut to
// kMaxValueLength characters. Names are matched without regard to case, blanks around them
// ignored; of duplicate sections or keys the first one counts. Lines may end in CR LF, CR or LF;
// a UTF-8 byte-order mark at the start belongs to no line.
//
// Writing: the file, the section (at the end of the file) and the key (after the last key of its
// section) are made as needed; every other byte of the file stays as it was, the byte-order mark
// included. New lines end in CR LF. A key that cannot be written throws IoError
// "Unable to write to %s" and leaves the file as it was.
class IniFile
{
public:
    static constexpr int kMaxValueLength = 2047;

    explicit IniFile(QString path);

    const QString &fileName() const { return m_path; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // The value as a whole number under the old integer rules (sign, decimal, "$" or "0x" hex);
    // anything else, an empty value included, gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

private:
    QString m_path;
};

// Many keys of one INI file changed with the same rules as IniFile's writes, one after the other
// in memory, and the file replaced once by commit(): a program killed during a save leaves the
// old file or the new one, never keys of two saves mixed. Nothing reaches the file before
// commit(). The constructor reads the file and throws "Unable to write to %s" when it exists
// but cannot be read or replaced; commit() throws the same when the file cannot be replaced.
class IniUpdate
{
public:
    explicit IniUpdate(QString path);
    ~IniUpdate();
    IniUpdate(const IniUpdate &) = delete;
    IniUpdate &operator=(const IniUpdate &) = delete;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void commit();

private:
    struct Text;
    QString m_path;
    std::unique_ptr<Text> m_text;
};

} // namespace platform
