/*
 * Tests of the protector that turns a password into one line of text with a key kept in a file,
 * and turns it back. Tests that need a key put its file in a temporary folder of their own, and
 * the key comes into being at the first protect() that has something to hide. A test that needs an
 * existing key therefore calls protect() before it reads a line. Reading works only with the key
 * it finds, and the checks after the error cases hold it to leaving the key files as they were.
 */
#include "mail/protection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using mail::PasswordProtector;
using mail::ProtectionError;

namespace {
// Only builds the path and creates nothing. The default name lies two folders down, so protect()
// has to make config and velastrin as well as the file.
QString keyIn(const QTemporaryDir &dir, const char *name = "config/velastrin/clave")
{
    return dir.filePath(QLatin1String(name));
}
} // namespace

TEST(Protection, RoundTripsEveryPasswordAndHidesIt)
{
    QTemporaryDir dir;
    PasswordProtector p(keyIn(dir));
    // Each value tries a different risk: a single character, trailing blanks that trimming would
    // lose, a euro sign outside Latin-1, 300 characters that an encoder might wrap, and text that
    // already looks encoded.
    const QString passwords[] = {QStringLiteral("x"), QStringLiteral("secreto-ana"),
                                 QString::fromUtf8("contraseña con € y blancos  "), QString(300, QLatin1Char('z')),
                                 QStringLiteral("=?iso?Q?a=3D?=")};
    for (const QString &pw : passwords) {
        const QString line = p.protect(pw);
        SCOPED_TRACE(pw.toStdString());
        EXPECT_TRUE(PasswordProtector::isProtected(line));
        if (pw.size() >= 6) // a short one may turn up in any base64 text
            EXPECT_FALSE(line.contains(pw));
        EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')));
        for (QChar c : line) // one line in any code page
            EXPECT_LT(c.unicode(), 0x80);
        EXPECT_EQ(p.unprotect(line), pw);
        // A second protector on the same key file (the next start) reads it too.
        PasswordProtector again(keyIn(dir));
        EXPECT_EQ(again.unprotect(line), pw);
    }
    // Every protection is fresh: the same password never gives the same line twice.
    EXPECT_NE(p.protect(QStringLiteral("igual")), p.protect(QStringLiteral("igual")));
}

TEST(Protection, ClearTextAndEmptyLinesPassUnchanged)
{
    QTemporaryDir dir;
    PasswordProtector p(keyIn(dir));
    // The mark counts only in full and at the start of the line: the fourth text lacks the
    // asterisks, and the last has the whole mark but behind an x.
    for (const char *clear : {"secreto", "", " ", "VLS1 no marcada", "x*VLS1*"}) {
        EXPECT_FALSE(PasswordProtector::isProtected(QLatin1String(clear)));
        EXPECT_EQ(p.unprotect(QLatin1String(clear)), QLatin1String(clear));
    }
    // An empty password gets neither mark nor key. If it did make a key, the check on the file
    // below would fail.
    EXPECT_EQ(p.protect(QString()), QString());
    // Reading clear text never needs, nor creates, the key.
    EXPECT_FALSE(QFile::exists(keyIn(dir)));
}

TEST(Protection, KeyFileIsCreatedOnFirstUseForTheUserAlone)
{
    QTemporaryDir dir;
    PasswordProtector p(keyIn(dir));
    EXPECT_FALSE(QFile::exists(keyIn(dir)));
    p.protect(QStringLiteral("a"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(keyIn(dir)).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("config/velastrin"))).constData(), &st), 0);
    // The mask picks the bits of group and others: a folder with mode 0700 gives 0 and passes,
    // while 0755 leaves 055 and fails.
    EXPECT_EQ(st.st_mode & 0077, 0u);
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("config/velastrin"))).entryList(QDir::Files).size() == 1)
        << "no temporary file is left behind";
}

TEST(Protection, DefaultKeyFileLivesInTheUsersConfigFolder)
{
    // The variable stays set for the rest of the process. The other tests here name their key file
    // themselves and do not depend on it.
    qputenv("XDG_CONFIG_HOME", "/tmp/velastrin-test-config");
    EXPECT_EQ(PasswordProtector::defaultKeyFile(), QStringLiteral("/tmp/velastrin-test-config/velastrin/clave"));
}

TEST(Protection, LinesThatDoNotOpenGiveAClearError)
{
    QTemporaryDir dir;
    PasswordProtector mine(keyIn(dir, "mine"));
    const QString line = mine.protect(QStringLiteral("secreto"));
    PasswordProtector other(keyIn(dir, "other"));
    // Called only to make the key file. Without it the first case would find no key and report a
    // missing file instead of a wrong key.
    other.protect(QStringLiteral("gives other its own key"));

    QFile damaged(keyIn(dir, "damaged"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("short");
    damaged.close();

    QString flipped = line;
    // An A becomes B and anything else becomes A, so the character is sure to change while the
    // line stays valid base64 of the same length. The third place from the end lies before any
    // padding, which takes two characters at most.
    flipped[flipped.size() - 3] = flipped.at(flipped.size() - 3) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

    struct Case
    {
        const char *what;
        QString keyFile;
        QString line;
        const char *says;
    };
    // A wrong key and a changed line share one message, while a missing or damaged key file has
    // its own. The cut line keeps the six characters of the mark and six of data.
    const Case cases[] = {
        {"another user's key", keyIn(dir, "other"), line, "cannot be recovered"},
        {"no key file", keyIn(dir, "missing"), line, "is missing"},
        {"damaged key file", keyIn(dir, "damaged"), line, "is damaged"},
        {"changed line", keyIn(dir, "mine"), flipped, "cannot be recovered"},
        {"cut line", keyIn(dir, "mine"), line.left(12), "damaged"},
        {"not base64", keyIn(dir, "mine"), QStringLiteral("*VLS1*%%%%"), "damaged"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PasswordProtector p(c.keyFile);
        try {
            p.unprotect(c.line);
            ADD_FAILURE() << "no error";
        } catch (const ProtectionError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << e.message().toStdString();
        }
    }
    // Nothing was lost: the right key still opens the line, and no key file was touched.
    EXPECT_EQ(PasswordProtector(keyIn(dir, "mine")).unprotect(line), QStringLiteral("secreto"));
    EXPECT_FALSE(QFile::exists(keyIn(dir, "missing")));
    QFile check(keyIn(dir, "damaged"));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("short"));
}

TEST(Protection, KeyFileThatCannotBeCreatedIsAnInputOutputError)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    // A regular file stands where a folder is needed, so creation fails even for root, whom folder
    // permissions would not stop.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PasswordProtector p(dir.filePath(QStringLiteral("file/velastrin/clave")));
    EXPECT_THROW(p.protect(QStringLiteral("a")), platform::IoError);
}

// A damaged key must not keep the user from saving: it is set aside, never overwritten, and a
// new key protects from then on. A second damaged key goes beside the first.
TEST(Protection, DamagedKeyFileIsSetAsideAndReplacedWhenProtecting)
{
    QTemporaryDir dir;
    const QString key = keyIn(dir, "clave");
    // One damaged key is shorter and one longer than the 32 bytes of a good one. Opening with
    // WriteOnly empties the file, so the second round also replaces the good key made in the
    // first.
    for (const QByteArray damaged : {QByteArray("12345"), QByteArray(40, 'x')}) {
        QFile f(key);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
        f.close();
        PasswordProtector p(key);
        const QString line = p.protect(QStringLiteral("secreto"));
        EXPECT_EQ(PasswordProtector(key).unprotect(line), QStringLiteral("secreto"));
        EXPECT_EQ(QFileInfo(key).size(), 32);
    }
    // The first damaged key takes the plain suffix and the next one the number 2. Comparing the
    // contents shows that the second did not overwrite the first.
    QFile first(key + QStringLiteral(".danada"));
    QFile second(key + QStringLiteral(".danada.2"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray("12345"));
    EXPECT_EQ(second.readAll(), QByteArray(40, 'x'));
}
