/*
 * Tests of reading and writing character files and of loading them through an agent. Good files
 * come from the bundled characters or from a small one built in memory; bad ones are made by
 * cutting, altering or exaggerating them, or hold something else entirely. A refusal is a
 * platform::Error whose message gives both the reason and the path. After a refused file in the
 * two tables of cases, the agent must list no character, and the same agent must then still load a
 * good file.
 */
#include "platform/agent/agent.h"
#include "platform/agent/characterfile.h"
#include "platform/errors.h"

#include "testapp.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace platform::agent;

namespace {
// Both bundled characters must have each of these, so a name added here needs an animation in
// Merlin and in Robby.
const char *const kPlayedByTheProgram[] = {
    "Greet", "Announce", "GetAttention", "GetAttentionReturn", "Decline", "GestureRight", "Write",
    "WriteReturn", "Search", "Read", "Think", "Congratulate", "Lookright", "Surprised",
    "Show", "Hide", "RestPose", "Idle", "Thinking", "Move"};

// The file is closed when f goes out of scope, so the bytes are written out before the caller
// opens the path again. A failed ASSERT ends only this helper, not the test.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Uses EXPECT because a fatal ASSERT is allowed only in functions that return void. If the file
// does not open, the result is empty.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}
} // namespace

TEST(CharacterFile, BundledCharactersHaveEveryAnimation)
{
    testApp();
    for (const char *name : {"Merlin", "Robby"}) {
        const CharacterData c = readCharacterFile(charFile(QLatin1String(name)));
        EXPECT_EQ(c.name, QLatin1String(name));
        EXPECT_GT(c.size.width(), 0);
        EXPECT_GE(c.mouth.size(), 3) << name;
        for (const char *anim : kPlayedByTheProgram)
            EXPECT_NE(c.animation(QLatin1String(anim)), nullptr) << name << " lacks " << anim;
        // Pictures are see-through around the figure.
        const QImage &rest = c.images.at(c.animation("RestPose")->frames.first().image);
        // The corner must be fully clear and a point in the lower middle fully solid, at (64, 96)
        // in a picture of 128×128. Together they catch both a lost transparency and an empty
        // picture.
        EXPECT_EQ(qAlpha(rest.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(rest.pixel(rest.width() / 2, rest.height() * 3 / 4)), 255);
    }
}

TEST(CharacterFile, WrittenFileReadsBackTheSame)
{
    testApp();
    QTemporaryDir dir;
    const CharacterData original = readCharacterFile(charFile("Robby"));
    const QString path = dir.filePath("Copia.acs");
    writeCharacterFile(path, original);
    const CharacterData copy = readCharacterFile(path);
    EXPECT_EQ(copy.name, original.name);
    EXPECT_EQ(copy.size, original.size);
    // The counts must agree before the loop starts, since it uses the same index in both lists.
    ASSERT_EQ(copy.animations.size(), original.animations.size());
    for (int i = 0; i < copy.animations.size(); ++i) {
        EXPECT_EQ(copy.animations[i].name, original.animations[i].name);
        EXPECT_EQ(copy.animations[i].frames.size(), original.animations[i].frames.size());
    }
    EXPECT_EQ(copy.images.size(), original.images.size());
    // Only the first picture is compared pixel by pixel; for the others the number has to do.
    EXPECT_EQ(copy.images.first(), original.images.first());
}

TEST(CharacterFile, LoadRefusesMissingDamagedAndForeignFiles)
{
    testApp();
    QTemporaryDir dir;
    const QByteArray good = readBytes(charFile("Merlin"));
    QByteArray flipped = good;
    // XOR with a mask that is not zero changes the byte whatever its value. The start of the file
    // stays intact, so the reader must notice damage in the middle.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    QByteArray png;
    {
        // The block ends the life of f, which closes the file before its bytes are read back
        // below.
        QFile f(dir.filePath("x.png"));
        QImage(4, 4, QImage::Format_ARGB32).save(&f, "PNG");
    }
    png = readBytes(dir.filePath("x.png"));

    struct Case
    {
        const char *file;
        QByteArray bytes; // none: the file is not written
        const char *messagePart;
    };
    // The first 12 bytes of a good file are enough to recognise it as a character file, so a cut
    // there counts as damage. Files that begin differently are refused as foreign.
    const Case cases[] = {
        {"Nadie.acs", {}, "does not exist"},
        {"Cortado.acs", good.left(good.size() / 3), "damaged"},
        {"Cabecera.acs", good.left(12), "damaged"},
        {"Girado.acs", flipped, "damaged"},
        {"Texto.acs", "[General]\r\nVoz=Si\r\n", "is not a character file"},
        {"Imagen.acs", png, "is not a character file"},
        {"Vacio.acs", QByteArray(""), "is not a character file"},
    };
    // One agent serves all the cases, so anything left behind by a refused file would show up in
    // the checks.
    Agent agent;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QLatin1String(c.file));
        // The test is for null and not for empty: an array that is empty but not null still gives
        // a file, of no bytes, while {} is null and leaves the path without one.
        if (!c.bytes.isNull())
            writeBytes(path, c.bytes);
        try {
            agent.Characters().Load("Merlin", path);
            ADD_FAILURE() << c.file << " loaded";
        } catch (const platform::Error &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.messagePart))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
        EXPECT_TRUE(agent.Characters().ids().isEmpty());
        EXPECT_THROW(agent.Characters().Item("Merlin"), platform::Error);
    }
    // A good file still loads afterwards, once.
    agent.Characters().Load("Merlin", charFile("Merlin"));
    // An id can be loaded only once at a time, and below, unloading it a second time is an error
    // too.
    EXPECT_THROW(agent.Characters().Load("Merlin", charFile("Merlin")), platform::Error);
    agent.Characters().Unload("Merlin");
    EXPECT_THROW(agent.Characters().Unload("Merlin"), platform::Error);
}

namespace {
// A small character whose pictures, frame lengths and size can be made hostile.
CharacterData smallCharacter(QSize pictureSize, int frameMs)
{
    CharacterData c;
    c.name = "Hostil";
    // The stated size is fixed, so any other pictureSize contradicts it and makes the file one to
    // refuse.
    c.size = QSize(128, 128);
    QImage picture(pictureSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; filling it gives the same picture on each run.
    picture.fill(Qt::transparent);
    c.images = {picture};
    // The three animations share picture 0, each in a single frame that lasts frameMs.
    for (const char *name : {"Show", "Hide", "RestPose"})
        c.animations.append(Animation{QLatin1String(name), {Frame{0, frameMs}}});
    return c;
}
} // namespace

TEST(CharacterFile, HostileFilesAreRefusedQuicklyNamingTheFile)
{
    testApp();
    QTemporaryDir dir;
    struct Case
    {
        const char *file;
        QByteArray bytes;
        const char *messagePart;
    };
    // The encoder writes these values without complaint, so it is the reader that must refuse
    // them. 2147483647 is the largest 32-bit int, and 10001 lies one past the limit. The last file
    // is a single byte over 16 MiB and is not a character file at all, so the message about its
    // size shows that the size is checked before the content.
    const Case cases[] = {
        // Pictures far larger than the manifest says: refused before any is decoded.
        {"Enorme.acs", encodeCharacter(smallCharacter({3000, 3000}, 100)), "picture 0 is 3000×3000, not the character's 128×128"},
        {"Menor.acs", encodeCharacter(smallCharacter({64, 64}, 100)), "picture 0 is 64×64"},
        {"Eterno.acs", encodeCharacter(smallCharacter({128, 128}, 2147483647)), "a frame of 2147483647 ms (1 to 10000 ms"},
        {"Largo.acs", encodeCharacter(smallCharacter({128, 128}, 10001)), "a frame of 10001 ms"},
        {"Cero.acs", encodeCharacter(smallCharacter({128, 128}, 0)), "a frame of 0 ms"},
        {"Grueso.acs", QByteArray(16 * 1024 * 1024 + 1, 'x'), "is too large"},
    };
    Agent agent;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QLatin1String(c.file));
        writeBytes(path, c.bytes);
        try {
            agent.Characters().Load("Hostil", path);
            ADD_FAILURE() << c.file << " loaded";
        } catch (const platform::Error &e) {
            // The expected text contains the sign ×, which takes two bytes in UTF-8 and would be
            // misread as Latin-1.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.messagePart))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
        EXPECT_TRUE(agent.Characters().ids().isEmpty());
    }
    // The limits themselves are allowed.
    for (const int ms : {1, 10000}) {
        const QString path = dir.filePath(QStringLiteral("Justo%1.acs").arg(ms));
        writeCharacterFile(path, smallCharacter({128, 128}, ms));
        agent.Characters().Load("Hostil", path);
        // Frees the id, without which the second round could not load Hostil again.
        agent.Characters().Unload("Hostil");
    }
}

TEST(CharacterFile, OnlyRegularFilesAreRead)
{
    testApp();
    QTemporaryDir dir;
    // A named pipe with no writer would block the opening for ever.
    const QString pipe = dir.filePath("Merlin.acs");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    Agent agent;
    // The second path is a device that never reaches an end, so a reader without the check on the
    // file type would hang here instead of failing.
    for (const QString &path : {pipe, QStringLiteral("/dev/zero")}) {
        try {
            agent.Characters().Load("Merlin", path);
            ADD_FAILURE() << path.toStdString() << " loaded";
        } catch (const platform::Error &e) {
            EXPECT_TRUE(e.message().contains("is not a regular file")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
    }
}

TEST(CharacterFile, ExtensionInCapitalsLoadsByTheNameListed)
{
    testApp();
    QTemporaryDir dir;
    // The files on disk have capitals in the extension, while the calls below ask for .acs in
    // small letters.
    QFile::copy(charFile("Robby"), dir.filePath("GRANDE.ACS"));
    QFile::copy(charFile("Merlin"), dir.filePath("Mago.Acs"));
    Agent agent;
    agent.Characters().Load("GRANDE", dir.filePath("GRANDE.acs"));
    // The name stored in the file stays Robby although the agent loaded it as GRANDE: the id comes
    // from the caller, not from the file.
    EXPECT_EQ(readCharacterFile(characterFilePath(dir.filePath("GRANDE.acs"))).name, "Robby");
    agent.Characters().Load("Mago", dir.filePath("Mago.acs"));
    // The result is the path as it is spelled on disk, which a file system that distinguishes
    // capitals needs to open the file.
    EXPECT_EQ(characterFilePath(dir.filePath("Mago.acs")), dir.filePath("Mago.Acs"));
    // The name itself is matched as it is written.
    EXPECT_THROW(agent.Characters().Load("grande", dir.filePath("grande.acs")), platform::Error);
}
