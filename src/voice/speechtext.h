#pragma once

#include <QByteArray>
#include <QString>

namespace voice {

// Voice styles of the "Tipo" choice, by their index.
enum class VoiceStyle { Normal = 0, Monotone = 1, Whisper = 2 };

// Turns the quoted-printable escapes ("=" and two upper-case hexadecimal digits) of one ANSI
// header line into characters; everything else, malformed escapes included, is copied as it
// stands. Each byte is widened by itself through the ANSI code page.
QString decodeline(const QByteArray &line);

// The text the character is sent: style tag, pitch tag, speed tag, then the words, each tag
// only when it is on. Speed and pitch texts lose their leading and trailing blanks and control
// characters but are otherwise passed as they are (no check that they are numbers); a value with a
// backslash in it, which would break its tag open, leaves its tag out.
QString tagPrefix(bool speedOn, const QString &speedText, bool pitchOn, const QString &pitchText, int styleIndex,
                  const QString &words);

// The text without leading and trailing blanks and control characters.
QString trimBlanksAndControls(const QString &text);

// size * percent / 100 rounded to the nearest integer, an exact half to the even neighbour.
int roundHalfEven(int size, int percent);

} // namespace voice
