#pragma once

#include "platform/errors.h"

#include <QByteArray>
#include <QString>

namespace mail {

// A protected password line that cannot be turned back into its password: another user's or
// another machine's key, a damaged key file or a damaged line.
class ProtectionError : public platform::Error
{
public:
    using Error::Error;
};

// Protects the stored mail passwords so that only the same user on the same machine recovers
// them: an authenticated secret box under a random key kept in a file only the user may read.
// A protected line starts with a marker that no typed password is expected to start with, so a
// line in clear text is told apart and read as the password itself.
class PasswordProtector
{
public:
    // The key file of the user: velastrin/clave in the user's configuration folder.
    static QString defaultKeyFile();

    explicit PasswordProtector(QString keyFile = defaultKeyFile());

    static bool isProtected(const QString &line);
    // The line to store; creates the key file on first use. An empty password stays empty.
    // A damaged key file (or one that cannot be read) is set aside as "<key file>.danada" and a
    // new key made: the lines it protected stay lost, and nothing else is kept from saving.
    // IoError when the key file cannot be created, set aside or read.
    QString protect(const QString &password);
    // The password of a stored line; a clear-text line comes back unchanged.
    // ProtectionError when a protected line does not open with this user's key.
    QString unprotect(const QString &line);

    QString keyFile() const { return m_keyFile; }

private:
    const QByteArray &key(bool create);

    QString m_keyFile;
    QByteArray m_key;
};

} // namespace mail
