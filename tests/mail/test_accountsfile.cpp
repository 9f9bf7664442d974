/*
 * Checks how a list of accounts becomes bytes and comes back, first through the plain functions
 * parseAccounts and formatAccounts, then through AccountsFile on a file in a temporary folder. An
 * account takes four lines in the order description, server, user, password, so a line's index
 * modulo 4 tells which field it holds. The tests on disk pair the file with a PasswordProtector
 * and its key file: saving and loading with one key gives the passwords back, while a second key
 * leaves them in their stored form. The last tests cover what stays in the list or on disk when a
 * load or a save fails.
 */
#include "mail/accountsfile.h"

#include "mail/protection.h"
#include "platform/ansi.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using mail::AccountsFile;
using mail::PasswordProtector;
using mail::TCuenta;

namespace mail {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// TCuenta; in the anonymous namespace below, a failed comparison would not use it.
void PrintTo(const TCuenta &c, std::ostream *os)
{
    *os << '{' << c.Descripcion.toStdString() << '|' << c.CuentaPOP.toStdString() << '|' << c.IDUsuario.toStdString()
        << '|' << c.Password.toStdString() << '}';
}
} // namespace mail

namespace {
// A file that cannot be opened and an empty file both give an empty array, so a test that expects
// no bytes has to check separately that the file exists.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Replaces what the file held. The ASSERT leaves this helper but not the calling test, which runs
// on after the failure is recorded.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Splits at LF and drops the one empty piece behind a final LF: "a\r\nb\r\n" gives "a\r" and
// "b\r". The CR stays on the line, and empty input gives an empty list.
QList<QByteArray> lines(const QByteArray &bytes)
{
    QList<QByteArray> l = bytes.split('\n');
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// The number goes into all four fields, so an account or a field that ends up in the wrong place
// makes the comparison fail.
QList<TCuenta> numbered(int n)
{
    QList<TCuenta> c;
    for (int i = 1; i <= n; ++i)
        c.append({QStringLiteral("Cuenta %1").arg(i), QStringLiteral("pop%1.example.org").arg(i),
                  QStringLiteral("usuario%1").arg(i), QStringLiteral("clave%1").arg(i)});
    return c;
}

// The folder is removed with the object. Nothing here creates "config", so the first password
// protected with key() needs that folder to be made on the way.
struct Folder
{
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("cuentas.cfg")); }
    QString key() const { return dir.filePath(QStringLiteral("config/clave")); }
};
} // namespace

TEST(AccountsFile, ParsesFourLinesPerAccount)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QList<TCuenta> cuentas;
    };
    // The euro sign does not exist in Latin-1, so reading the ANSI bytes as Latin-1 could not give
    // this text back.
    const QString ene = QString::fromUtf8("Año Ñ €");
    // Missing lines at the end become empty fields: six lines give one full account and one with
    // two fields. CR LF, LF and a lone CR each end a line, so the mixed case reads as A, B, C, D,
    // an empty line and F. The literal after \x1a is split because E is a hex digit and would be
    // taken into the escape.
    const Case cases[] = {
        {"empty file", "", {}},
        {"one account", "Casa\r\npop.casa.es\r\nyo\r\nclave\r\n", {{"Casa", "pop.casa.es", "yo", "clave"}}},
        {"no line end at the end", "Casa\r\npop\r\nyo\r\nclave", {{"Casa", "pop", "yo", "clave"}}},
        {"lines missing at the end", "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\n", {{"A", "B", "C", "D"}, {"E", "F", "", ""}}},
        {"blanks are kept", "  \r\n pop \r\n\tyo\r\n clave \r\n", {{"  ", " pop ", "\tyo", " clave "}}},
        {"ANSI text", platform::toAnsi(ene) + "\r\np\r\nu\r\nc\r\n", {{ene, "p", "u", "c"}}},
        {"empty lines inside", "\r\n\r\n\r\n\r\nB\r\n", {{"", "", "", ""}, {"B", "", "", ""}}},
        {"the file ends at Ctrl-Z", "A\r\nB\r\nC\r\nD\r\n\x1a" "E\r\nF\r\n", {{"A", "B", "C", "D"}}},
        {"LF line ends", "Casa\npop.casa.es\nyo\nclave\nOtra\npop\nella\nsuya\n",
         {{"Casa", "pop.casa.es", "yo", "clave"}, {"Otra", "pop", "ella", "suya"}}},
        {"LF without one at the end", "A\nB\nC\nD", {{"A", "B", "C", "D"}}},
        {"empty lines between LFs", "A\n\nC\n\n\n", {{"A", "", "C", ""}, {"", "", "", ""}}},
        {"mixed line ends", "A\r\nB\nC\rD\n\r\nF", {{"A", "B", "C", "D"}, {"", "F", "", ""}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mail::parseAccounts(c.bytes), c.cuentas);
    }
}

TEST(AccountsFile, FormatStopsAtTheFirstEmptyDescriptionAndAfterTen)
{
    // With the second of four descriptions empty, accounts 3 and 4 are dropped as well: the list
    // ends at the gap instead of skipping it.
    QList<TCuenta> withGap = numbered(4);
    withGap[1].Descripcion.clear();
    EXPECT_EQ(mail::formatAccounts(withGap), QByteArray("Cuenta 1\r\npop1.example.org\r\nusuario1\r\nclave1\r\n"));

    QList<TCuenta> blanks = numbered(1);
    blanks[0].Descripcion = QStringLiteral("   ");
    EXPECT_EQ(lines(mail::formatAccounts(blanks)).size(), 4) << "a description of blanks is present";

    // Twelve accounts are cut to ten, and 10 × 4 lines make 40.
    EXPECT_EQ(lines(mail::formatAccounts(numbered(12))).size(), 40);
    EXPECT_EQ(mail::formatAccounts({}), QByteArray());
}

TEST(AccountsFile, SaveProtectsOnlyThePasswordLinesAndLoadsThemBack)
{
    Folder f;
    // The blanks around "ana" and the euro sign would show any trimming or change of encoding in
    // the lines that are not passwords.
    const QByteArray clear = QByteArray("Casa\r\npop.casa.es\r\nyo\r\nsecreto uno\r\n") + platform::toAnsi(QString::fromUtf8("Oficina €")) +
                             "\r\n10.0.0.1:1110\r\n ana \r\nsecreto dos\r\n";
    writeBytes(f.file(), clear);
    PasswordProtector p(f.key());
    const AccountsFile file(f.file(), p);

    QList<TCuenta> cuentas;
    ASSERT_TRUE(file.load(cuentas));
    ASSERT_EQ(cuentas.size(), 2);
    EXPECT_EQ(cuentas[0].Password, QStringLiteral("secreto uno")) << "a clear-text password line is read";
    EXPECT_EQ(cuentas[1].Descripcion, QString::fromUtf8("Oficina €"));

    file.save(cuentas);
    const QList<QByteArray> before = lines(clear), after = lines(readBytes(f.file()));
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // Indexes 3 and 7 are the password lines of the two accounts.
        if (i % 4 == 3) {
            EXPECT_NE(after[i], before[i]);
            EXPECT_TRUE(PasswordProtector::isProtected(QString::fromLatin1(after[i])));
            EXPECT_FALSE(after[i].contains("secreto"));
        } else {
            // lines() keeps the CR, so this compares the line ends too.
            EXPECT_EQ(after[i], before[i]) << "byte for byte";
        }
    }
    QList<TCuenta> again;
    ASSERT_TRUE(AccountsFile(f.file(), p).load(again));
    EXPECT_EQ(again, cuentas);
}

// If only CR LF ended a line, this whole file would be one description, and saving would write the
// passwords inside it in clear text.
TEST(AccountsFile, FileWithLfLineEndsKeepsThePasswordsOutOfTheDescriptions)
{
    Folder f;
    writeBytes(f.file(), "Casa\npop.casa.es\nyo\nsecreto uno\nOficina\n10.0.0.1:995\nana\nsecreto dos\n");
    PasswordProtector p(f.key());
    const AccountsFile file(f.file(), p);
    QList<TCuenta> cuentas;
    ASSERT_TRUE(file.load(cuentas));
    EXPECT_EQ(cuentas, (QList<TCuenta>{{"Casa", "pop.casa.es", "yo", "secreto uno"}, {"Oficina", "10.0.0.1:995", "ana", "secreto dos"}}));
    file.save(cuentas);
    const QByteArray saved = readBytes(f.file());
    EXPECT_FALSE(saved.contains("secreto")) << "both passwords are written protected";
    EXPECT_EQ(lines(saved).size(), 8);
    QList<TCuenta> back;
    ASSERT_TRUE(file.load(back));
    EXPECT_EQ(back, cuentas);
}

TEST(AccountsFile, ElevenAccountsSaveTheFirstTen)
{
    Folder f;
    PasswordProtector p(f.key());
    const AccountsFile file(f.file(), p);
    file.save(numbered(11));
    QList<TCuenta> back;
    ASSERT_TRUE(file.load(back));
    EXPECT_EQ(back, numbered(10));
}

TEST(AccountsFile, NoAccountsWriteAnEmptyFileWithoutAKey)
{
    Folder f;
    PasswordProtector p(f.key());
    AccountsFile(f.file(), p).save({});
    // Needed beside the next check, because readBytes gives an empty array for a missing file too.
    EXPECT_TRUE(QFile::exists(f.file()));
    EXPECT_EQ(readBytes(f.file()), QByteArray());
    EXPECT_FALSE(QFile::exists(f.key()));
}

TEST(AccountsFile, MissingOrUnreadableFileLoadsNothing)
{
    Folder f;
    PasswordProtector p(f.key());
    QList<TCuenta> cuentas = numbered(2);
    EXPECT_FALSE(AccountsFile(f.file(), p).load(cuentas));
    EXPECT_EQ(cuentas, numbered(2)) << "what was there stays";
    QDir(f.dir.path()).mkdir(QStringLiteral("cuentas.cfg")); // a folder in the file's place
    EXPECT_FALSE(AccountsFile(f.file(), p).load(cuentas));
}

TEST(AccountsFile, PasswordOfAnotherKeyIsKeptAsStoredAndWrittenBackUnchanged)
{
    Folder f;
    PasswordProtector first(f.dir.filePath(QStringLiteral("first")));
    AccountsFile(f.file(), first).save(numbered(2));
    const QByteArray stored = readBytes(f.file());

    PasswordProtector second(f.dir.filePath(QStringLiteral("second")));
    // Makes a key for the second protector, so that loading meets a key that does not fit rather
    // than no key.
    second.protect(QStringLiteral("gives second its own key"));
    const AccountsFile file(f.file(), second);
    QList<TCuenta> cuentas;
    QStringList unreadable;
    ASSERT_TRUE(file.load(cuentas, &unreadable));
    EXPECT_EQ(unreadable, (QStringList{QStringLiteral("Cuenta 1"), QStringLiteral("Cuenta 2")}));
    // The list now carries the stored text in place of the password. Saving has to recognise it
    // and not protect it a second time, or the first key could no longer read it back.
    EXPECT_TRUE(PasswordProtector::isProtected(cuentas[0].Password));

    file.save(cuentas);
    EXPECT_EQ(readBytes(f.file()), stored) << "nothing lost";
    QList<TCuenta> back;
    ASSERT_TRUE(AccountsFile(f.file(), first).load(back));
    EXPECT_EQ(back, numbered(2));
}

TEST(AccountsFile, FailedSaveLeavesTheOldFile)
{
    Folder f;
    PasswordProtector p(f.key());
    writeBytes(f.file(), "Casa\r\npop\r\nyo\r\nclave\r\n");
    // The key cannot be made where a file stands in the way of its folder.
    writeBytes(f.dir.filePath(QStringLiteral("config")), "x");
    EXPECT_THROW(AccountsFile(f.file(), p).save(numbered(1)), platform::IoError);
    EXPECT_EQ(readBytes(f.file()), QByteArray("Casa\r\npop\r\nyo\r\nclave\r\n"));

    // Here the key can be made, so the failure comes from the accounts file, whose folder does not
    // exist.
    PasswordProtector elsewhere(f.dir.filePath(QStringLiteral("clave")));
    EXPECT_THROW(AccountsFile(f.dir.filePath(QStringLiteral("no/such/cuentas.cfg")), elsewhere).save(numbered(1)),
                 platform::IoError);
}
