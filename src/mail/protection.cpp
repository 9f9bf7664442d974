/*
 * Turns a mail password into a line of text that can be stored, and back again, with libsodium's
 * secret box. protect() and unprotect() both take the key from key(), which reads the key file on
 * first use and then keeps the bytes in the object. They differ in the flag they pass: saving may
 * create or replace the key file, while reading only reports what is wrong with it. The stored
 * line is a marker followed by the base64 of nonce, authentication tag and encrypted text, in that
 * order.
 */
#include "mail/protection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mail {

namespace {
const QString kMarker = QStringLiteral("*VLS1*");

// Must run before any other libsodium call. The static keeps the first result for the whole
// process, so after a failure every later call throws as well.
void initSodium()
{
    // sodium_init() gives 0 the first time, 1 when the library was already set up and -1 on
    // failure, hence the test for >= 0.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw ProtectionError(QStringLiteral("The password protection cannot start (no random source)."));
}

// Reads errno when called, so the value must still be the one left by the failed call being
// reported.
QString posixError(const QString &what, const QString &path)
{
    return QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)));
}

// Writes a fresh key to a private temporary file and links it into place, so the key file is
// never seen half-written and two programs starting at once end up with the same key.
void createKeyFile(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw platform::IoError(QStringLiteral("Cannot create folder %1").arg(QDir::toNativeSeparators(folder)));
    ::chmod(QFile::encodeName(folder).constData(), 0700);

    unsigned char key[crypto_secretbox_KEYBYTES];
    crypto_secretbox_keygen(key);
    // The temporary file lies in the key file's own folder because a hard link cannot cross file
    // systems.
    QByteArray tmpl = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(tmpl.data()); // created with mode 0600
    if (fd < 0)
        throw platform::IoError(posixError(QStringLiteral("Cannot create key file"), path));
    // The bytes are flushed to disk before the file gets its final name, so that name does not
    // stand for data still unwritten.
    const bool written = ::write(fd, key, sizeof key) == ssize_t(sizeof key) && ::fsync(fd) == 0;
    sodium_memzero(key, sizeof key);
    ::close(fd);
    if (!written) {
        ::unlink(tmpl.constData());
        throw platform::IoError(posixError(QStringLiteral("Cannot write key file"), path));
    }
    // link() refuses to replace an existing name, where rename() would overwrite a key another
    // program has just put there.
    const int linked = ::link(tmpl.constData(), QFile::encodeName(path).constData());
    const int linkErrno = errno;
    ::unlink(tmpl.constData());
    // EEXIST counts as success: another program was first, and key() then reads that program's key
    // from the file.
    if (linked != 0 && linkErrno != EEXIST) {
        // unlink() may have changed errno, which posixError() reads.
        errno = linkErrno;
        throw platform::IoError(posixError(QStringLiteral("Cannot create key file"), path));
    }
}

// Moves a damaged key file out of the way under a name of its own ("clave.danada", then
// "clave.danada.2" and so on), so whoever can mend it still has it.
void setAside(const QString &path)
{
    const QString base = path + QStringLiteral(".danada");
    QString target = base;
    // exists() follows links and so misses one that points nowhere; isSymLink() counts that name
    // as taken too. rename() would silently replace an earlier file set aside.
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = base + QLatin1Char('.') + QString::number(n);
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
        throw platform::IoError(posixError(QStringLiteral("Cannot set aside the damaged key file"), path));
}
} // namespace

QString PasswordProtector::defaultKeyFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/velastrin/clave");
}

PasswordProtector::PasswordProtector(QString keyFile)
    : m_keyFile(std::move(keyFile))
{
}

bool PasswordProtector::isProtected(const QString &line)
{
    return line.startsWith(kMarker);
}

// Returns a reference to the cached member, filled only once a key of the right length was read.
// Later changes to the file go unnoticed by this object.
const QByteArray &PasswordProtector::key(bool create)
{
    if (!m_key.isEmpty())
        return m_key;
    initSodium();
    if (!QFileInfo::exists(m_keyFile)) {
        if (!create)
            throw ProtectionError(QStringLiteral("The stored password cannot be recovered: the key file %1 is missing.")
                                      .arg(QDir::toNativeSeparators(m_keyFile)));
        createKeyFile(m_keyFile);
    }
    QFile f(m_keyFile);
    QByteArray bytes;
    const bool opened = f.open(QIODevice::ReadOnly);
    // Asks for one byte more than a key has, so a file that is too long shows. With 32-byte keys,
    // a file of 40 bytes yields 33 and is refused.
    if (opened)
        bytes = f.read(crypto_secretbox_KEYBYTES + 1);
    if (!opened || bytes.size() != int(crypto_secretbox_KEYBYTES)) {
        // When reading a password the file stays where it is, since a new key could not open the
        // old line anyway.
        if (!create) {
            if (!opened)
                throw platform::IoError(QStringLiteral("Cannot open key file %1: %2")
                                            .arg(QDir::toNativeSeparators(m_keyFile), f.errorString()));
            throw ProtectionError(QStringLiteral("The key file %1 is damaged.").arg(QDir::toNativeSeparators(m_keyFile)));
        }
        // A key that cannot be used must not keep the user from saving: the lines it protected
        // are lost with it anyway, and a new key protects the passwords from now on.
        f.close();
        setAside(m_keyFile);
        createKeyFile(m_keyFile);
        f.setFileName(m_keyFile);
        if (!f.open(QIODevice::ReadOnly))
            throw platform::IoError(QStringLiteral("Cannot open key file %1: %2")
                                        .arg(QDir::toNativeSeparators(m_keyFile), f.errorString()));
        // Read back from disk rather than taken from createKeyFile(), as the file may hold a key
        // another program linked first.
        bytes = f.read(crypto_secretbox_KEYBYTES + 1);
        if (bytes.size() != int(crypto_secretbox_KEYBYTES))
            throw ProtectionError(QStringLiteral("The key file %1 is damaged.").arg(QDir::toNativeSeparators(m_keyFile)));
    }
    // Only the user may read the key; tighten a file someone loosened.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_key = bytes;
    return m_key;
}

QString PasswordProtector::protect(const QString &password)
{
    // Returns before key() is called, so an empty password creates no key file.
    if (password.isEmpty())
        return {};
    const QByteArray &k = key(true);
    const QByteArray plain = password.toUtf8();
    // Room for a 24-byte nonce, a 16-byte tag and the text. "hola" gives 24 + 16 + 4 = 44 bytes,
    // 60 characters in base64 and 66 with the marker.
    QByteArray box(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    // A new nonce for each call: using one twice under the same key would break the encryption. It
    // also makes equal passwords give different lines.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          plain.size(), nonce, reinterpret_cast<const unsigned char *>(k.constData()));
    return kMarker + QString::fromLatin1(box.toBase64());
}

QString PasswordProtector::unprotect(const QString &line)
{
    // A clear-text line needs no key, so it can be read even when the key file is missing.
    if (!isProtected(line))
        return line;
    const QByteArray &k = key(false);
    // Without the abort option the decoder would skip invalid characters and hide the damage.
    const auto decoded = QByteArray::fromBase64Encoding(line.mid(kMarker.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray box = decoded.decoded;
    const int overhead = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Checked before the subtraction below, which would otherwise give a negative size.
    if (!decoded || box.size() < overhead)
        throw ProtectionError(QStringLiteral("A stored password is damaged."));
    QByteArray plain(box.size() - overhead, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    // The tag is verified first; a wrong key or a changed byte gives a nonzero result and no
    // password.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   box.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char *>(k.constData()))
        != 0)
        throw ProtectionError(QStringLiteral("A stored password cannot be recovered with the key file %1 "
                                             "(it belongs to another user or machine, or was replaced).")
                                  .arg(QDir::toNativeSeparators(m_keyFile)));
    return QString::fromUtf8(plain);
}

} // namespace mail
