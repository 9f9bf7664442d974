#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QMimeData;

namespace web {

// A clipboard text that is a web address is neither read nor translated: only the exact prefix
// "http://" counts, letter case included.
bool esDireccionWeb(const QString &text);

// The clipboard's text, when it holds text of its own. A clipboard that holds only a list of
// addresses or files (what a file manager's copy offers) holds no text, though the platform
// would spell the list out as one.
bool textoPortapapeles(const QMimeData *data, QString &text);

// The text of a text file: a file that is valid UTF-8, with or without its byte-order mark, is
// UTF-8 (almost every text file on Linux); any other is Windows-1252 ("ANSI").
QString textoFichero(const QByteArray &bytes);

// A file to be read aloud is read whole, so only a regular file of at most 16 MB is: anything else
// (a device, a named pipe, a huge file) throws platform::IoError naming the file, before it is opened.
inline constexpr qint64 kMaxFicheroLeido = 16 * 1024 * 1024;
void compruebaFicheroLeido(const QString &path);

// Reads a file's lines (lineasFichero) on a worker thread, so that a long file does not stop the
// window, and hands them to `done` on the thread of `context`, unless `context` is gone by then;
// a file that cannot be read gives no lines and the error's message as `failure`.
void leeLineasFichero(QObject *context, const QString &path,
                      std::function<void(const QStringList &lines, const QString &failure)> done);

// The lines of a text file as they are read aloud, one speech each; a blank line is an empty
// text and an empty file has none.
QStringList lineasFichero(const QByteArray &bytes);

// The text of a text box as the character gets it: its lines joined by CR LF.
QString textoCaja(const QString &plainText);

} // namespace web
