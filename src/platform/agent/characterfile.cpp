/*
 * Turns a character into one binary file and back, and finds such a file on disk when its
 * extension is written in another case. Encoding builds a JSON manifest, appends the pictures as
 * length-prefixed PNGs and puts a fixed header with sizes and a check sum in front. Reading walks
 * the same layout and throws at the first check that fails, so a returned character has passed
 * them all. The reader's offsets mirror the order of the encoder's writes, so the two must change
 * together. Frames and mouth entries name pictures by index, which makes the picture order part of
 * the format.
 */
#include "platform/agent/characterfile.h"

#include "platform/errors.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

namespace platform::agent {
namespace {
// There is no terminating null, so the length 8 is passed wherever this is used. The line-end
// bytes change when a copy goes through a text-mode conversion, and such a copy already fails the
// first compare.
constexpr char kMagic[8] = {'V', 'A', 'C', 'S', '\r', '\n', '\x1a', '\n'};
// The reader accepts this number and no other: raising it alone makes files written before
// unreadable.
constexpr quint32 kVersion = 1;
// The magic, then version, manifest size, picture count and check sum at offsets 8, 12, 16 and 20:
// 24 bytes, with the manifest right behind them.
constexpr int kHeaderSize = 8 + 4 * 4;
constexpr int kMaxSide = 2048;
// A character file is a few hundred kilobytes; these bounds keep a hostile one from taking the
// machine's memory or time.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
constexpr qint64 kMaxPictureBytes = 256 * 1024 * 1024; // all pictures, decoded
constexpr int kMinFrameMs = 1;
constexpr int kMaxFrameMs = 10000;

// The common CRC-32, as zlib and PNG use it, one table lookup per byte. Its result is stored in
// files, so it must stay the same bit for bit. Empty input gives 0, since the last inversion
// undoes the start value.
quint32 crc32(const char *data, qsizetype size)
{
    // Built on the first call and kept; the language makes concurrent first calls wait until it is
    // ready.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// The byte order is fixed whatever the machine: 300 is written as 2C 01 00 00.
void putU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Checks no bounds: the caller must know that four bytes exist from this offset on. The offset
// need not be aligned, which matters because the manifest and the PNGs have arbitrary lengths.
quint32 getU32(const QByteArray &in, qsizetype at)
{
    return qFromLittleEndian<quint32>(in.constData() + at);
}

// Never returns, so the code after a failed check can rely on the condition having held.
[[noreturn]] void damaged(const QString &path, const QString &why)
{
    throw Error(QStringLiteral("The character file \"%1\" is damaged: %2").arg(QDir::toNativeSeparators(path), why));
}
} // namespace

// The pointer leads into the animations list and dangles once that list is changed or destroyed.
// With two names that differ only in case, the first in file order wins.
const Animation *CharacterData::animation(const QString &wanted) const
{
    for (const Animation &a : animations) {
        if (a.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &a;
    }
    return nullptr;
}

// Checks nothing itself. For the result to be readable again, the pictures must all have the
// character's size, the indexes must exist and the show, hide and rest animations must be there.
QByteArray encodeCharacter(const CharacterData &c)
{
    QJsonObject manifest;
    manifest[QStringLiteral("name")] = c.name;
    manifest[QStringLiteral("width")] = c.size.width();
    manifest[QStringLiteral("height")] = c.size.height();
    QJsonArray mouth;
    for (int m : c.mouth)
        mouth.append(m);
    manifest[QStringLiteral("mouth")] = mouth;
    QJsonArray animations;
    for (const Animation &a : c.animations) {
        QJsonArray frames;
        for (const Frame &f : a.frames)
            frames.append(QJsonArray{f.image, f.duration});
        animations.append(QJsonObject{{QStringLiteral("name"), a.name}, {QStringLiteral("frames"), frames}});
    }
    manifest[QStringLiteral("animations")] = animations;
    const QByteArray json = QJsonDocument(manifest).toJson(QJsonDocument::Compact);

    // Manifest and pictures are gathered apart from the header, because the header holds a check
    // sum over all of them.
    QByteArray body = json;
    for (const QImage &image : c.images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // PNG is lossless, so this low quality number does not harm the picture; Qt takes it as a
        // wish for strong compression, trading time for a smaller file.
        image.save(&buffer, "PNG", 9);
        // The size is known only after the save has filled the array, yet it goes before the data
        // so that the reader can step from picture to picture.
        putU32(body, static_cast<quint32>(png.size()));
        body += png;
    }

    QByteArray out(kMagic, 8);
    putU32(out, kVersion);
    putU32(out, static_cast<quint32>(json.size()));
    putU32(out, static_cast<quint32>(c.images.size()));
    putU32(out, crc32(body.constData(), body.size()));
    out += body;
    return out;
}

void writeCharacterFile(const QString &path, const CharacterData &character)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw IoError(QStringLiteral("Cannot write file \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    // The result of the write is not looked at here because QSaveFile remembers a write error and
    // makes the commit fail.
    file.write(encodeCharacter(character));
    if (!file.commit())
        throw IoError(QStringLiteral("Cannot write file \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

QString characterFilePath(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return path;
    // A file listed with its extension in capitals ("GRANDE.ACS") is loaded by the name listed
    // followed by ".acs": the extension is matched without regard to case, the name as it is.
    const QString wanted = info.fileName();
    const qsizetype dot = wanted.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return path;
    // The stem keeps its dot: "GRANDE.acs" splits into "GRANDE." and "acs", so a neighbour such as
    // "GRANDE2.acs" does not match.
    const QString stem = wanted.left(dot + 1);
    const QString extension = wanted.mid(dot + 1);
    const QDir dir = info.dir();
    // The name filter of a listing ignores case by default, so the stem is compared again with
    // case. If several extensions fit, the first in the listing is taken.
    for (const QString &name : dir.entryList({stem + QLatin1Char('*')}, QDir::AllEntries | QDir::System | QDir::Hidden)) {
        if (name.startsWith(stem, Qt::CaseSensitive) && name.mid(dot + 1).compare(extension, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return path;
}

CharacterData readCharacterFile(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFileInfo info(path);
    if (!info.exists())
        throw Error(QStringLiteral("The character file \"%1\" does not exist").arg(shown));
    if (info.isDir())
        throw Error(QStringLiteral("The character file \"%1\" is a folder").arg(shown));
    // A named pipe or a device would hold the program forever, or without end.
    if (!info.isFile())
        throw Error(QStringLiteral("The character file \"%1\" is not a regular file").arg(shown));
    if (info.size() > kMaxFileBytes)
        throw Error(QStringLiteral("The character file \"%1\" is too large (%2 bytes; at most %3)")
                        .arg(shown)
                        .arg(info.size())
                        .arg(kMaxFileBytes));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open the character file \"%1\": %2").arg(shown, file.errorString()));
    // The file may have grown since it was looked at.
    const QByteArray data = file.read(kMaxFileBytes + 1);
    // One byte more than the limit was asked for, which tells a file of exactly 16777216 bytes,
    // still accepted, from a longer one.
    if (data.size() > kMaxFileBytes)
        throw Error(QStringLiteral("The character file \"%1\" is too large (more than %2 bytes)").arg(shown).arg(kMaxFileBytes));

    // The length is tested first so that the compare stays inside the data. A file without the
    // magic is called foreign, while one of 8 to 23 bytes that has it is called damaged.
    if (data.size() < 8 || std::memcmp(data.constData(), kMagic, 8) != 0)
        throw Error(QStringLiteral("\"%1\" is not a character file").arg(shown));
    if (data.size() < kHeaderSize)
        damaged(path, QStringLiteral("it is cut short"));
    // Comes before the other fields are used, as their meaning holds for this version only.
    if (getU32(data, 8) != kVersion)
        throw Error(QStringLiteral("The character file \"%1\" has version %2, which this program does not read")
                        .arg(shown)
                        .arg(getU32(data, 8)));
    const quint32 jsonSize = getU32(data, 12);
    const quint32 imageCount = getU32(data, 16);
    const quint32 crc = getU32(data, 20);
    // The sum covers what follows the header, not the header's own fields, so the manifest size
    // and picture count still get their own bounds below.
    if (crc32(data.constData() + kHeaderSize, data.size() - kHeaderSize) != crc)
        damaged(path, QStringLiteral("its check sum does not match"));
    if (jsonSize > static_cast<quint32>(data.size() - kHeaderSize))
        damaged(path, QStringLiteral("it is cut short"));

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(data.mid(kHeaderSize, jsonSize), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        damaged(path, QStringLiteral("its manifest cannot be read"));
    const QJsonObject manifest = doc.object();

    CharacterData c;
    c.name = manifest.value(QStringLiteral("name")).toString();
    c.size = QSize(manifest.value(QStringLiteral("width")).toInt(), manifest.value(QStringLiteral("height")).toInt());
    // A missing or non-numeric side reads as 0 and is refused here as well. The limit on each side
    // also keeps the byte count computed below small.
    if (c.size.width() <= 0 || c.size.height() <= 0 || c.size.width() > kMaxSide || c.size.height() > kMaxSide)
        damaged(path, QStringLiteral("its size is not valid"));

    // The pictures are where the start-up spends most of its time: they are found in order, then
    // decoded side by side, and a fault is reported as reading them one by one would: the first
    // picture that cannot be read, unless the file is cut short before it.
    qsizetype at = kHeaderSize + jsonSize;
    QList<QByteArray> pngs;
    bool cutShort = false;
    const qint64 pictureBytes = qint64(c.size.width()) * c.size.height() * 4;
    // The count comes from the file and is not used to reserve memory; a count that is too high
    // ends the loop when the data runs out.
    for (quint32 i = 0; i < imageCount; ++i) {
        if (at + 4 > data.size()) {
            cutShort = true;
            break;
        }
        const quint32 size = getU32(data, at);
        at += 4;
        if (size > static_cast<quint32>(data.size() - at)) {
            cutShort = true;
            break;
        }
        // With the largest size, 2048×2048, a picture takes 16777216 bytes decoded, so sixteen of
        // them just fit and the seventeenth is refused.
        if (pictureBytes * (i + 1) > kMaxPictureBytes)
            damaged(path, QStringLiteral("its pictures are too many for their size"));
        // The size is read from the picture's header before anything is decoded.
        QByteArray png = data.mid(at, size);
        QBuffer pngBuffer(&png);
        QImageReader reader(&pngBuffer, "PNG");
        const QSize pictureSize = reader.size();
        if (!pictureSize.isValid())
            damaged(path, QStringLiteral("picture %1 cannot be read").arg(i));
        if (pictureSize != c.size)
            damaged(path, QStringLiteral("picture %1 is %2×%3, not the character's %4×%5")
                              .arg(i)
                              .arg(pictureSize.width())
                              .arg(pictureSize.height())
                              .arg(c.size.width())
                              .arg(c.size.height()));
        pngs.append(png);
        at += size;
    }
    // The list gets its final length before the threads start, because they write to its elements
    // by index and must not make it reallocate.
    c.images.resize(pngs.size());
    // The hardware count may be 0 when unknown, and the clamp lifts it to 1; then no thread is
    // started and the calling one decodes everything.
    const int workers = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    // Each worker takes every workers-th picture from its own start, so no two write the same
    // element: with 4 workers and 10 pictures, worker 1 does 1, 5 and 9. A picture that fails
    // stays null, and the fault is raised later.
    auto decode = [&](int first) {
        for (qsizetype k = first; k < pngs.size(); k += workers) {
            const QImage image = QImage::fromData(pngs.at(k), "PNG");
            if (!image.isNull() && image.size() == c.size)
                c.images[k] = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }
    };
    std::vector<std::future<void>> running;
    for (int w = 1; w < workers; ++w)
        running.push_back(std::async(std::launch::async, decode, w));
    decode(0);
    // All workers must be done before the results are looked at; the search for null pictures then
    // runs in order and so names the lowest index.
    for (std::future<void> &f : running)
        f.get();
    for (qsizetype k = 0; k < c.images.size(); ++k) {
        if (c.images.at(k).isNull())
            damaged(path, QStringLiteral("picture %1 cannot be read").arg(k));
    }
    if (cutShort)
        damaged(path, QStringLiteral("it is cut short"));

    const auto validImage = [&](int index) { return index >= 0 && index < c.images.size(); };
    for (const QJsonValue &m : manifest.value(QStringLiteral("mouth")).toArray()) {
        // Anything that is not a whole number becomes -1 and fails like an index out of range.
        if (!validImage(m.toInt(-1)))
            damaged(path, QStringLiteral("a mouth picture is missing"));
        c.mouth.append(m.toInt());
    }
    for (const QJsonValue &value : manifest.value(QStringLiteral("animations")).toArray()) {
        Animation a;
        a.name = value.toObject().value(QStringLiteral("name")).toString();
        for (const QJsonValue &f : value.toObject().value(QStringLiteral("frames")).toArray()) {
            const QJsonArray pair = f.toArray();
            // A pair that is too short yields undefined values, which also become -1, so it is
            // refused by the checks below.
            Frame frame{pair.at(0).toInt(-1), pair.at(1).toInt(-1)};
            if (!validImage(frame.image))
                damaged(path, QStringLiteral("animation \"%1\" names a missing picture").arg(a.name));
            // A frame of no time would keep the window busy; a very long one would hold every request.
            if (frame.duration < kMinFrameMs || frame.duration > kMaxFrameMs)
                damaged(path, QStringLiteral("animation \"%1\" has a frame of %2 ms (%3 to %4 ms are allowed)")
                                  .arg(a.name)
                                  .arg(pair.at(1).toDouble(-1), 0, 'f', 0)
                                  .arg(kMinFrameMs)
                                  .arg(kMaxFrameMs));
            a.frames.append(frame);
        }
        // The fallback for the mouth further down takes a first frame without asking, and relies
        // on this check.
        if (a.name.isEmpty() || a.frames.isEmpty())
            damaged(path, QStringLiteral("an animation has no name or no pictures"));
        c.animations.append(a);
    }
    // Only these three are demanded. A lookup of the idle, thinking or move animation can still
    // give null.
    for (const char *needed : {kShowAnimation, kHideAnimation, kRestAnimation})
        if (!c.animation(QLatin1String(needed)))
            damaged(path, QStringLiteral("it has no \"%1\" animation").arg(QLatin1String(needed)));
    // Without mouth pictures the first rest frame stands in, so the mouth list of a returned
    // character is never empty.
    if (c.mouth.isEmpty())
        c.mouth.append(c.animation(QLatin1String(kRestAnimation))->frames.first().image);
    return c;
}

} // namespace platform::agent
