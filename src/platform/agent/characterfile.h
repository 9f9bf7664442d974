#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace platform::agent {

// One picture of an animation and how long it stays, in milliseconds.
struct Frame
{
    int image = 0;
    int duration = 100;
};

struct Animation
{
    QString name;
    QList<Frame> frames;
};

// Names of the animations the control plays by itself; every character file has them.
inline constexpr const char *kShowAnimation = "Show";
inline constexpr const char *kHideAnimation = "Hide";
inline constexpr const char *kRestAnimation = "RestPose";
inline constexpr const char *kIdleAnimation = "Idle";
inline constexpr const char *kThinkingAnimation = "Thinking";
inline constexpr const char *kMoveAnimation = "Move";

// A character as its ".acs" file holds it (layout in docs/character-format.md).
struct CharacterData
{
    QString name;
    QSize size;
    QList<QImage> images;
    QList<Animation> animations; // in file order, the order AnimationNames gives
    QList<int> mouth;            // the rest pose with the mouth closed, half open, open...

    const Animation *animation(const QString &name) const; // case-insensitive; null when missing
};

// The file a path names, its extension matched without regard to case when the path itself does
// not exist (the path unchanged when nothing matches).
QString characterFilePath(const QString &path);
// Reads and checks a character file (only a regular file, of a bounded size); a missing, damaged or foreign file throws platform::Error.
CharacterData readCharacterFile(const QString &path);
QByteArray encodeCharacter(const CharacterData &character);
// Written atomically: a failed write leaves the old file as it was.
void writeCharacterFile(const QString &path, const CharacterData &character);

} // namespace platform::agent
