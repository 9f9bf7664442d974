/*
 * Checks the conversion between Windows-1252 bytes and text, the line reader built on it, and
 * reading and replacing whole files. The reader takes its bytes in memory, so its rules are tried
 * without a disk, while the file tests work in a temporary folder. Failures with files are
 * expected as IoError.
 */
#include "platform/ansi.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

TEST(Ansi, EveryByteRoundTrips)
{
    // Includes the few values to which Windows-1252 gives no character, such as 0x81; they too
    // must come back unchanged.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(toAnsi(fromAnsi(all)), all);
}

TEST(Ansi, Windows1252Letters)
{
    EXPECT_EQ(fromAnsi("Tama\xf1o \x80 \x93x\x94"), QString::fromUtf8("Tamaño € “x”"));
    EXPECT_EQ(toAnsi(QString::fromUtf8("árbol €")), QByteArray("\xe1rbol \x80"));
    // A character without a byte in the code page becomes a question mark, so this direction can
    // lose text.
    EXPECT_EQ(toAnsi(QString::fromUtf8("日")), QByteArray("?"));
}

struct LineCase
{
    const char *name;
    QByteArray bytes;
    QStringList lines; // read until the end
};

class LineReading : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(LineReading, FollowsTheTextFileRules)
{
    AnsiLineReader reader(GetParam().bytes);
    QStringList got;
    while (!reader.atEnd())
        got << reader.readLine();
    EXPECT_EQ(got, GetParam().lines);
    EXPECT_EQ(reader.readLine(), QString()) << "a line read at the end is empty";
}

// A CR ends a line and takes a following LF with it, while an LF alone is text: a, LF, b, LF is
// one line. The byte 0x1a ends the reading even with data after it. Its literal is split in two
// because the c that follows would otherwise be read as a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineReading,
    ::testing::Values(LineCase{"crlf", "a\r\nb\r\n", {"a", "b"}},
                      LineCase{"cr_only", "a\rb\r", {"a", "b"}},
                      LineCase{"lf_only_is_text", "a\nb\n", {"a\nb\n"}},
                      LineCase{"mixed", "a\r\nb\rc\nd\r\n", {"a", "b", "c\nd"}},
                      LineCase{"no_final_end", "a\r\nb", {"a", "b"}},
                      LineCase{"ctrl_z_ends", QByteArray("a\r\nb\x1a" "c\r\n"), {"a", "b"}},
                      LineCase{"empty", "", {}},
                      LineCase{"blank_lines", "\r\n\r\n", {"", ""}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextFile, ReplaceWritesWholeFileAndKeepsOldOnFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.dat");
    replaceFile(path, "one\r\n");
    EXPECT_EQ(readWholeFile(path), QByteArray("one\r\n"));
    replaceFile(path, "two\r\n");
    EXPECT_EQ(readWholeFile(path), QByteArray("two\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"f.dat"}) << "no temporary file left";

    // Without the right to write in the folder no new file can be made there, so the replacement
    // fails and the old content must survive.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(dir.path()).isWritable()) // root ignores folder permissions
        GTEST_SKIP() << "running as root";
    EXPECT_THROW(replaceFile(path, "three\r\n"), IoError);
    // The right is given back so the temporary folder can be removed at the end.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readWholeFile(path), QByteArray("two\r\n"));
}

TEST(TextFile, FolderInPlaceOfFileIsAClearError)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("f.dat");
    const QString path = dir.filePath("f.dat");
    try {
        readWholeFile(path);
        FAIL();
    } catch (const IoError &e) {
        EXPECT_TRUE(e.message().contains("f.dat"));
    }
    EXPECT_THROW(replaceFile(path, "x"), IoError);
    EXPECT_TRUE(QFileInfo(path).isDir());
}
