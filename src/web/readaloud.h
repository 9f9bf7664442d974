#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace web {

// A clipboard text that is a web address is neither read nor translated: only the exact prefix
// "http://" counts, letter case included.
bool esDireccionWeb(const QString &text);

// A file to be read aloud is read whole, so only a regular file of at most 16 MB is: anything else
// (a device, a named pipe, a huge file) throws platform::IoError naming the file, before it is opened.
inline constexpr qint64 kMaxFicheroLeido = 16 * 1024 * 1024;
void compruebaFicheroLeido(const QString &path);

// Reads a file's lines (lineasFichero) on a worker thread, so that a long file does not stop the
// window, and hands them to `done` on the thread of `context`, unless `context` is gone by then;
// a file that cannot be read gives no lines and the error's message as `failure`.
void leeLineasFichero(QObject *context, const QString &path,
                      std::function<void(const QStringList &lines, const QString &failure)> done);

// The lines of an ANSI text file as they are read aloud, one speech each; a blank line is an
// empty text and an empty file has none.
QStringList lineasFichero(const QByteArray &bytes);

// The text of a text box as the character gets it: its lines joined by CR LF.
QString textoCaja(const QString &plainText);

} // namespace web
