#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace web {

// A clipboard text that is a web address is neither read nor translated: only the exact prefix
// "http://" counts, letter case included.
bool esDireccionWeb(const QString &text);

// A file to be read aloud is read whole, so only a regular file of at most 16 MB is: anything else
// (a device, a named pipe, a huge file) throws platform::IoError naming the file, before it is opened.
inline constexpr qint64 kMaxFicheroLeido = 16 * 1024 * 1024;
void compruebaFicheroLeido(const QString &path);

// The lines of an ANSI text file as they are read aloud, one speech each; a blank line is an
// empty text and an empty file has none.
QStringList lineasFichero(const QByteArray &bytes);

// The text of a text box as the character gets it: its lines joined by CR LF.
QString textoCaja(const QString &plainText);

} // namespace web
