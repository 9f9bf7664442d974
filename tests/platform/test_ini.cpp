/*
 * Fixes the exact bytes that IniFile and IniUpdate leave behind and the values they read back.
 * Each test puts raw bytes into a file in its own temporary folder, or starts with none, works on
 * it through the class, then compares values or the raw bytes, so line ends, blanks and
 * single-byte ANSI letters count too. Two parameterised suites read strings and integers from
 * tables of cases, and the other tests cover rewriting, failures and the batched update. A failed
 * write must throw Error with the path in its message and leave what was there.
 */
#include "platform/ini.h"

#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Returns void because gtest's ASSERT macros leave by a bare return. A failed assertion ends this
// helper alone; the calling test is marked as failed but runs on.
void putBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Without the Text flag Qt writes CR and LF exactly as given. The QFile closes on leaving the
    // function, so the bytes are there before IniFile looks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A missing or unreadable file gives an empty array, just like an empty file, so tests that care
// about absence ask QFileInfo::exists.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

class IniTest : public ::testing::Test
{
protected:
    // Composes the name and creates nothing; some tests put a folder at this path instead of a
    // file.
    QString path() const { return m_dir.filePath(QStringLiteral("velastrin.ini")); }

    // gtest builds a new fixture for each test and parameter, so each starts with an empty folder
    // that goes away with the fixture.
    QTemporaryDir m_dir;
};

// Decoded from UTF-8 so that ñ is one character; in the ini file it has to come out as the single
// byte F1.
const QString kTamano = QString::fromUtf8("Tamaño");

} // namespace

TEST_F(IniTest, FileWrittenFromNothing)
{
    IniFile ini(path());
    ini.writeString("General", "Personaje", "Merlin");
    ini.writeString("General", "FichDatos", "C:\\Velastrin\\velastrin.dat");
    ini.writeString("Correo", "Automatico", "No");
    ini.writeInteger("Correo", "Cada", 10);
    ini.writeString("Personal", "Icontray", "No");
    ini.writeString("Agenda", "Avisos", "Si");
    ini.writeInteger("Aspecto", kTamano, 100);
    ini.writeInteger("Aspecto", "Top", -32768);
    // Personal already exists, so this line goes below Icontray and not at the end of the file. An
    // empty value still gets its line, "Nombre=".
    ini.writeString("Personal", "Nombre", "");

    const QByteArray expected = "[General]\r\n"
                                "Personaje=Merlin\r\n"
                                "FichDatos=C:\\Velastrin\\velastrin.dat\r\n"
                                "[Correo]\r\n"
                                "Automatico=No\r\n"
                                "Cada=10\r\n"
                                "[Personal]\r\n"
                                "Icontray=No\r\n"
                                "Nombre=\r\n"
                                "[Agenda]\r\n"
                                "Avisos=Si\r\n"
                                "[Aspecto]\r\n"
                                "Tama\xf1o=100\r\n"
                                "Top=-32768\r\n";
    EXPECT_EQ(bytesOf(path()), expected);

    // Writing the same values again changes nothing.
    ini.writeString("General", "Personaje", "Merlin");
    ini.writeInteger("Aspecto", kTamano, 100);
    ini.writeString("Personal", "Nombre", "");
    EXPECT_EQ(bytesOf(path()), expected);
}

// A changed line is rebuilt as key=value in the caller's spelling: "  PERSONAJE =  Genie  "
// becomes "Personaje=Merlin". The header "  [ general ]  ; the first one" is matched despite case
// and blanks, and stays as it was.
TEST_F(IniTest, RewriteKeepsEveryOtherByte)
{
    // Keys before any section, comments, foreign sections, blank lines, a line without "=",
    // odd spacing and no line end at the very end.
    putBytes(path(), "; made by hand\r\n"
                     "stray=before any section\r\n"
                     "\r\n"
                     "  [ general ]  ; the first one\r\n"
                     "  PERSONAJE =  Genie  \r\n"
                     "Otro=clave desconocida\r\n"
                     "no equals sign here\r\n"
                     "\r\n"
                     "; trailing comment of General\r\n"
                     "[Ajeno]\r\n"
                     "Personaje=de otra seccion\r\n"
                     "\r\n"
                     "[Vacia]\r\n"
                     "\r\n"
                     "[Voz]\r\n"
                     "Modo=2");

    IniFile ini(path());
    ini.writeString("General", "Personaje", "Merlin");     // existing key, in place
    // Otro is the last line of General with an equals sign, so the new key goes right below it,
    // ahead of the line without one and the trailing comment.
    ini.writeString("General", "FichDatos", "velastrin.dat"); // after the last key of General
    ini.writeString("Vacia", "Clave", "1");                 // a section with no keys
    // Modo=2 must first get the line end it lacks, or the two keys would run together on one line.
    ini.writeString("Voz", "TTS", "{x}");                   // last line had no line end
    ini.writeString("WWW", "Lecturautomatica", "No");       // a new section at the end

    EXPECT_EQ(bytesOf(path()), QByteArray("; made by hand\r\n"
                                          "stray=before any section\r\n"
                                          "\r\n"
                                          "  [ general ]  ; the first one\r\n"
                                          "Personaje=Merlin\r\n"
                                          "Otro=clave desconocida\r\n"
                                          "FichDatos=velastrin.dat\r\n"
                                          "no equals sign here\r\n"
                                          "\r\n"
                                          "; trailing comment of General\r\n"
                                          "[Ajeno]\r\n"
                                          "Personaje=de otra seccion\r\n"
                                          "\r\n"
                                          "[Vacia]\r\n"
                                          "Clave=1\r\n"
                                          "\r\n"
                                          "[Voz]\r\n"
                                          "Modo=2\r\n"
                                          "TTS={x}\r\n"
                                          "[WWW]\r\n"
                                          "Lecturautomatica=No\r\n"));
    EXPECT_EQ(ini.readString("Ajeno", "Personaje", "-"), "de otra seccion");
}

// One row of the reading table. The name becomes part of the gtest name, so it must be unique and
// made of letters, digits and underscores.
struct ReadCase
{
    const char *name;
    QByteArray file;
    const char *section;
    QString key;
    // A default that appears in no file tells a key found with an empty value, which expects "",
    // from a key not found.
    QString expected; // the default is always "<default>"
};

class IniReading : public IniTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(IniReading, FindsTheValue)
{
    putBytes(path(), GetParam().file);
    // Compared again after the read, because reading must not tidy or rewrite the file.
    const QByteArray before = bytesOf(path());
    IniFile ini(path());
    EXPECT_EQ(ini.readString(GetParam().section, GetParam().key, "<default>"), GetParam().expected);
    EXPECT_EQ(bytesOf(path()), before);
}

// Blanks are trimmed first, then one matching outer pair of quotes goes: ""x"" reads as "x" with
// its quotes, while mismatched or lone quotes stay. Only the first section of a name is searched,
// so k in a second [s] is not found. "[T" without its bracket opens no section, so the k=1 below
// it still belongs to S. Byte 80 reads as the euro sign. The literal with F1 is split in two
// because the following "a" would otherwise be taken as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniReading,
    ::testing::Values(
        ReadCase{"plain", "[General]\r\nPersonaje=Genie\r\n", "General", "Personaje", "Genie"},
        ReadCase{"section_case", "[GENERAL]\r\nPersonaje=Genie\r\n", "general", "Personaje", "Genie"},
        ReadCase{"key_case", "[General]\r\npersonaje=Genie\r\n", "General", "PERSONAJE", "Genie"},
        ReadCase{"ansi_letter_case", "[Aspecto]\r\nTAMA\xd1O=80\r\n", "Aspecto", kTamano, "80"},
        ReadCase{"blanks_around_names", " \t[ General ]\r\n\t Personaje \t= x\r\n", "General", " Personaje ", "x"},
        ReadCase{"blanks_around_value", "[S]\r\nk= \t two words \t \r\n", "S", "k", "two words"},
        ReadCase{"double_quotes", "[S]\r\nk= \" padded \" \r\n", "S", "k", " padded "},
        ReadCase{"single_quotes", "[S]\r\nk='x'\r\n", "S", "k", "x"},
        ReadCase{"one_pair_only", "[S]\r\nk=\"\"x\"\"\r\n", "S", "k", "\"x\""},
        ReadCase{"unmatched_quotes", "[S]\r\nk=\"x'\r\n", "S", "k", "\"x'"},
        ReadCase{"lone_quote", "[S]\r\nk=\"\r\n", "S", "k", "\""},
        ReadCase{"empty_value_is_no_default", "[S]\r\nk=\r\n", "S", "k", ""},
        ReadCase{"equals_in_value", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
        ReadCase{"missing_key", "[S]\r\nother=1\r\n", "S", "k", "<default>"},
        ReadCase{"missing_section", "[T]\r\nk=1\r\n", "S", "k", "<default>"},
        ReadCase{"key_of_next_section", "[S]\r\n[T]\r\nk=1\r\n", "S", "k", "<default>"},
        ReadCase{"key_before_any_section", "k=1\r\n[S]\r\n", "S", "k", "<default>"},
        ReadCase{"line_without_equals", "[S]\r\nk\r\n", "S", "k", "<default>"},
        ReadCase{"unclosed_bracket_is_no_section", "[S]\r\n[T\r\nk=1\r\n", "S", "k", "1"},
        ReadCase{"first_duplicate_key", "[S]\r\nk=first\r\nk=second\r\n", "S", "k", "first"},
        ReadCase{"first_duplicate_section", "[S]\r\nk=first\r\n[S]\r\nk=second\r\n", "S", "k", "first"},
        ReadCase{"second_duplicate_section_unseen", "[S]\r\na=1\r\n[s]\r\nk=2\r\n", "S", "k", "<default>"},
        ReadCase{"bom_before_first_section", "\xef\xbb\xbf[General]\r\nPersonaje=Genie\r\n", "General",
                 "Personaje", "Genie"},
        ReadCase{"lf_only", "[A]\nx=1\n[General]\nPersonaje=Genie\n", "General", "Personaje", "Genie"},
        ReadCase{"cr_only", "[A]\rx=1\r[General]\rPersonaje=Genie", "General", "Personaje", "Genie"},
        ReadCase{"ansi_value", "[S]\r\nk=Se\xf1" "ales \x80\r\n", "S", "k", QString::fromUtf8("Señales €")},
        ReadCase{"empty_file", "", "S", "k", "<default>"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(IniTest, MissingFileGivesDefaultsAndIsNotCreated)
{
    IniFile ini(path());
    EXPECT_EQ(ini.readString("General", "Personaje", "Merlin"), "Merlin");
    EXPECT_EQ(ini.readInteger("Aspecto", "Top", 100), 100);
    EXPECT_FALSE(QFileInfo::exists(path()));
}

// Reading where a folder has the file's name falls back to the default without throwing, whereas a
// write there must throw.
TEST_F(IniTest, FolderInPlaceOfFileReadsDefaults)
{
    ASSERT_TRUE(QDir().mkpath(path()));
    EXPECT_EQ(IniFile(path()).readString("S", "k", "d"), "d");
}

TEST_F(IniTest, LongValueIsCut)
{
    const QString value(3000, QLatin1Char('x'));
    IniFile ini(path());
    ini.writeString("S", "k", value);
    EXPECT_EQ(bytesOf(path()), "[S]\r\nk=" + QByteArray(3000, 'x') + "\r\n") << "written whole";
    // The limit applies to reading, not writing: all 3000 characters are in the file, but 2047
    // come back. Together the two checks fix kMaxValueLength at 2047.
    const QString read = ini.readString("S", "k", "");
    EXPECT_EQ(read.size(), IniFile::kMaxValueLength);
    EXPECT_EQ(read, value.left(2047));
}

TEST_F(IniTest, AnsiNamesAndValuesRoundTrip)
{
    IniFile ini(path());
    ini.writeString("Aspecto", kTamano, QString::fromUtf8("año €"));
    EXPECT_EQ(bytesOf(path()), QByteArray("[Aspecto]\r\nTama\xf1o=a\xf1o \x80\r\n"));
    EXPECT_EQ(ini.readString("ASPECTO", QString::fromUtf8("TAMAÑO"), ""), QString::fromUtf8("año €"));
    // Ñ and ñ must match as the same letter. The key line takes the new spelling, byte D1 for F1,
    // while the header keeps the case it was first written with.
    ini.writeInteger("aspecto", QString::fromUtf8("tamaÑo"), 120);
    EXPECT_EQ(bytesOf(path()), QByteArray("[Aspecto]\r\ntama\xd1o=120\r\n")) << "the key is replaced, not added";
    EXPECT_EQ(ini.readInteger("Aspecto", kTamano, 0), 120);
}

// The mark has to be skipped when matching, or [General] would go unrecognised and be added a
// second time, yet it must stay in the file.
TEST_F(IniTest, ByteOrderMarkIsKeptWhenRewriting)
{
    putBytes(path(), "\xef\xbb\xbf[General]\r\nPersonaje=Genie\r\n");
    IniFile ini(path());
    ini.writeString("General", "Personaje", "Merlin");
    ini.writeString("Voz", "Modo", "0");
    EXPECT_EQ(bytesOf(path()), QByteArray("\xef\xbb\xbf[General]\r\nPersonaje=Merlin\r\n[Voz]\r\nModo=0\r\n"));
}

// A replaced line keeps its own terminator, here LF, while an added line gets CRLF even in the
// section that uses bare CR. "# note" has no equals sign, so FichDatos goes above it.
TEST_F(IniTest, OtherLineEndsAreKeptAndNewLinesEndInCrLf)
{
    putBytes(path(), "[General]\nPersonaje=Genie\n# note\n[Voz]\rModo=1\r");
    IniFile ini(path());
    ini.writeString("General", "Personaje", "Merlin");
    ini.writeString("General", "FichDatos", "f");
    ini.writeString("Voz", "Tono", "150");
    EXPECT_EQ(bytesOf(path()),
              QByteArray("[General]\nPersonaje=Merlin\nFichDatos=f\r\n# note\n[Voz]\rModo=1\rTono=150\r\n"));
}

TEST_F(IniTest, DuplicatesAreWrittenWhereTheyAreRead)
{
    putBytes(path(), "[S]\r\nk=1\r\nk=2\r\n[S]\r\nk=3\r\nj=4\r\n");
    IniFile ini(path());
    ini.writeString("S", "k", "one");
    // The only j is in the second [S], where reading does not look. A new line in the first [S] is
    // what lets the read below return the value just written.
    ini.writeString("S", "j", "new");
    EXPECT_EQ(bytesOf(path()), QByteArray("[S]\r\nk=one\r\nk=2\r\nj=new\r\n[S]\r\nk=3\r\nj=4\r\n"));
    EXPECT_EQ(ini.readString("S", "j", ""), "new");
}

TEST_F(IniTest, LineBreakInValueStaysOnOneLine)
{
    IniFile ini(path());
    // Each CR and each LF becomes one blank, so the pair gives two. Written raw, this value would
    // start a section T holding x=1.
    ini.writeString("S", "k", "a\r\n[T]\r\nx=1");
    ini.writeString("S", "after", "2");
    EXPECT_EQ(bytesOf(path()), QByteArray("[S]\r\nk=a  [T]  x=1\r\nafter=2\r\n"));
    EXPECT_EQ(ini.readString("T", "x", "none"), "none");
}

TEST_F(IniTest, NewFileInMissingFolderOrOverFolderFails)
{
    const QString missing = m_dir.filePath(QStringLiteral("no/such/velastrin.ini"));
    try {
        IniFile(missing).writeString("S", "k", "v");
        // FAIL returns from the test and does not throw, so the handler below sees only what the
        // write threw.
        FAIL() << "write succeeded";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to %1").arg(missing));
    }
    EXPECT_FALSE(QFileInfo::exists(missing));

    ASSERT_TRUE(QDir().mkpath(path()));
    try {
        IniFile(path()).writeString("S", "k", "v");
        FAIL() << "write succeeded";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to %1").arg(path()));
    }
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(IniTest, ReadOnlyFileIsLeftAsItWas)
{
    const QByteArray original = "; keep\r\n[General]\r\nPersonaje=Genie\r\n";
    putBytes(path(), original);
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    {
        QFile probe(path());
        // Permission bits do not bind every user, root for one, so a real open decides whether the
        // test makes sense. Append keeps the probe from truncating the file.
        if (probe.open(QIODevice::WriteOnly | QIODevice::Append))
            GTEST_SKIP() << "this user can write read-only files";
    }
    IniFile ini(path());
    // Takes both ways of writing: replacing a key that exists and inserting one that does not.
    for (const char *key : {"Personaje", "Nuevo"}) {
        try {
            ini.writeString("General", key, "Merlin");
            FAIL() << "write succeeded for " << key;
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unable to write to %1").arg(path()));
        }
    }
    EXPECT_EQ(bytesOf(path()), original);
}

TEST_F(IniTest, ReadOnlyFolderRefusesNewFile)
{
    const QString folder = m_dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The execute bit still lets the test look inside the folder; the missing write bit is what
    // stops new files.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const QString file = folder + QStringLiteral("/velastrin.ini");
    {
        QFile probe(folder + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            GTEST_SKIP() << "this user can write into read-only folders";
        }
    }
    try {
        IniFile(file).writeString("S", "k", "v");
        // ADD_FAILURE carries on where FAIL would return, so the permissions are still restored at
        // the end.
        ADD_FAILURE() << "write succeeded";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to %1").arg(file));
    }
    EXPECT_FALSE(QFileInfo::exists(file));
    // Deleting anything inside the folder needs the write bit, so it is given back before
    // QTemporaryDir cleans up.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

struct IntCase
{
    const char *name;
    const char *text;
    // No case holds -99 as its text, so this result means that the text was rejected.
    int expected; // the default is always -99
};

class IniIntegers : public IniTest, public ::testing::WithParamInterface<IntCase>
{
};

TEST_P(IniIntegers, FollowTheOldRules)
{
    putBytes(path(), QByteArray("[S]\r\nk=") + GetParam().text + "\r\n");
    EXPECT_EQ(IniFile(path()).readInteger("S", "k", -99), GetParam().expected);
}

// The whole text must be a number: "12a", "1 2" and "1.5" give the default, not a leading 12 or 1.
// Both $ and 0x mark hex, so $1F is 31. 2147483648 is one past the largest 32-bit int and gives
// the default instead of wrapping round. The lowest int is spelled -2147483647 - 1 because the
// literal 2147483648 does not fit in an int.
INSTANTIATE_TEST_SUITE_P(Cases, IniIntegers,
                         ::testing::Values(IntCase{"plain", "12", 12},
                                           IntCase{"blanks", " \t 12 \t", 12},
                                           IntCase{"minus", "-5", -5},
                                           IntCase{"plus", "+7", 7},
                                           IntCase{"leading_zeros", "007", 7},
                                           IntCase{"dollar_hex", "$1F", 31},
                                           IntCase{"zero_x_hex", "0x1f", 31},
                                           IntCase{"quoted", "'42'", 42},
                                           IntCase{"lowest", "-2147483648", -2147483647 - 1},
                                           IntCase{"too_big", "2147483648", -99},
                                           IntCase{"letters", "abc", -99},
                                           IntCase{"trailing_letters", "12a", -99},
                                           IntCase{"inner_blank", "1 2", -99},
                                           IntCase{"decimal_point", "1.5", -99},
                                           IntCase{"sign_only", "-", -99},
                                           IntCase{"empty", "", -99}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(IniTest, IntegerOfMissingKeyIsTheDefault)
{
    putBytes(path(), "[S]\r\nother=1\r\n");
    EXPECT_EQ(IniFile(path()).readInteger("S", "k", 100), 100);
}

TEST_F(IniTest, UpdateReplacesTheFileOnceWithTheSameBytesAsSingleWrites)
{
    const QByteArray original = "; mine\r\n[Voz]\r\nTTS=old\r\nextra=1\r\n[General]\nPersonaje=Robby";
    putBytes(path(), original);
    const QString single = m_dir.filePath(QStringLiteral("single.ini"));
    putBytes(single, original);
    IniFile one(single);
    IniUpdate update(path());
    // Sends each value to both files: one rewrites single.ini at every call, while update holds
    // its changes back until the commit.
    const auto both = [&](const char *section, const QString &key, const QString &value) {
        one.writeString(section, key, value);
        update.writeString(section, key, value);
    };
    both("General", "Personaje", "Merlin");
    both("Correo", "Cada", "10");
    both("Voz", "TTS", "{x}");
    both("Aspecto", kTamano, "100");
    // Correo is no longer the last section, so this key must go up below Cada, also when Correo
    // exists only in the pending update.
    both("Correo", "Automatico", "No");
    // Until the commit the file is the one of the last save, whole.
    EXPECT_EQ(bytesOf(path()), original);
    update.commit();
    EXPECT_EQ(bytesOf(path()), bytesOf(single));
    // The [General] header keeps its bare LF. The Personaje line, which had no line end, now ends
    // in CRLF, so [Correo] starts on a line of its own.
    EXPECT_EQ(bytesOf(path()), QByteArray("; mine\r\n[Voz]\r\nTTS={x}\r\nextra=1\r\n[General]\nPersonaje=Merlin\r\n"
                                          "[Correo]\r\nCada=10\r\nAutomatico=No\r\n[Aspecto]\r\nTama\xf1o=100\r\n"));
}

// The folder stays writable, so swapping in a new file could still succeed there; the read-only
// file itself has to make the update fail.
TEST_F(IniTest, UpdateOfAnUnwritableFileFailsAndKeepsIt)
{
    putBytes(path(), "[S]\r\nk=1\r\n");
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner));
    if (QFileInfo(path()).isWritable()) {
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
        GTEST_SKIP() << "this user can write read-only files";
    }
    // Construction, write and commit share the try block, so the test does not fix which of them
    // throws.
    try {
        IniUpdate update(path());
        update.writeString("S", "k", "2");
        update.commit();
        ADD_FAILURE() << "write succeeded";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to %1").arg(path()));
    }
    EXPECT_EQ(bytesOf(path()), QByteArray("[S]\r\nk=1\r\n"));
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
}
