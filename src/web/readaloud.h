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

// Reads a file's text as its lines are read aloud (textoLineas) on a worker thread, so that a
// long file does not stop the window, and hands it to `done` on the thread of `context`, unless
// `context` is gone by then; a file that cannot be read gives no text and the error's message as
// `failure`.
void leeLineasFichero(QObject *context, const QString &path,
                      std::function<void(const QString &text, const QString &failure)> done);

// A file's text up to where its lines end: its end or its first Ctrl-Z.
QString textoLineas(const QByteArray &bytes);

// The line of `text` that begins at `from`, and `from` moved past its end (CR LF, CR or LF);
// false when no line begins there.
bool siguienteLinea(const QString &text, qsizetype &from, QString &line);

// The lines of a text file as they are read aloud, one speech each; a blank line is an empty
// text and an empty file has none.
QStringList lineasFichero(const QByteArray &bytes);

// Hands the lines of a text to the character one speech each, in order, a few at a time: a
// file of millions of short lines would otherwise stall the window while they are all queued,
// and hold millions of requests. `alimenta` is called whenever the character's queue may have
// run low (a speech starts, the character falls idle); it says lines while `lleno` is false, at
// most a turn's worth, and comes back on the next turn of the event loop for the rest.
class LectorLineas : public QObject
{
public:
    LectorLineas(QString text, std::function<void(const QString &line)> habla, std::function<bool()> lleno,
                 QObject *parent = nullptr);
    void alimenta();
    // No more lines are said, even from a call already on its way.
    void para();
    bool terminado() const { return m_from >= m_text.size(); }

private:
    QString m_text;
    qsizetype m_from = 0;
    std::function<void(const QString &)> m_habla;
    std::function<bool()> m_lleno;
    bool m_dentro = false;  // saying a line
    bool m_vuelta = false;  // a call on the next turn is already asked for
};

// The text of a text box as the character gets it: its lines joined by CR LF.
QString textoCaja(const QString &plainText);

} // namespace web
