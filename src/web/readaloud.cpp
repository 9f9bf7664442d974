#include "web/readaloud.h"

#include "platform/ansi.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QStringDecoder>
#include <QThreadPool>

#include <algorithm>

namespace web {

bool esDireccionWeb(const QString &text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseSensitive);
}

bool textoPortapapeles(const QMimeData *data, QString &text)
{
    if (!data)
        return false;
    const QStringList formats = data->formats();
    const bool hasOwnText = std::any_of(formats.begin(), formats.end(),
                                        [](const QString &f) { return f.startsWith(QLatin1String("text/plain")); });
    if (!hasOwnText)
        return false;
    text = data->text();
    return true;
}

QString textoFichero(const QByteArray &bytes)
{
    static const QByteArray kMarcaUtf8("\xEF\xBB\xBF");
    const QByteArray cuerpo = bytes.startsWith(kMarcaUtf8) ? bytes.mid(kMarcaUtf8.size()) : bytes;
    // Stateless: a sequence cut short at the end is an error, not the start of more to come.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    const QString texto = utf8.decode(cuerpo);
    if (!utf8.hasError())
        return texto;
    return platform::fromAnsi(bytes);
}

void compruebaFicheroLeido(const QString &path)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (info.exists() && !info.isFile())
        throw platform::IoError(QStringLiteral("Cannot read file \"%1\": it is not a regular file").arg(shown));
    if (info.size() > kMaxFicheroLeido)
        throw platform::IoError(
            QStringLiteral("Cannot read file \"%1\": it is larger than %2 MB").arg(shown).arg(kMaxFicheroLeido / (1024 * 1024)));
}

void leeLineasFichero(QObject *context, const QString &path,
                      std::function<void(const QStringList &lines, const QString &failure)> done)
{
    const QPointer<QObject> target(context);
    QThreadPool::globalInstance()->start([target, path, done = std::move(done)] {
        QStringList lines;
        QString failure;
        try {
            lines = lineasFichero(platform::readWholeFile(path));
        } catch (const platform::Error &e) {
            failure = e.message();
        }
        if (!target)
            return;
        QMetaObject::invokeMethod(
            target.data(),
            [target, done, lines = std::move(lines), failure] {
                if (target)
                    done(lines, failure);
            },
            Qt::QueuedConnection);
    });
}

QStringList lineasFichero(const QByteArray &bytes)
{
    // A line ends at CR LF, CR or LF (files written here end their lines with LF alone); the
    // text ends at its end or at the first Ctrl-Z, and a line end there starts no line.
    QString texto = textoFichero(bytes);
    const qsizetype z = texto.indexOf(QChar(0x1A));
    if (z >= 0)
        texto.truncate(z);
    QStringList lines;
    qsizetype from = 0;
    while (from < texto.size()) {
        qsizetype end = from;
        while (end < texto.size() && texto.at(end) != QLatin1Char('\r') && texto.at(end) != QLatin1Char('\n'))
            ++end;
        lines << texto.mid(from, end - from);
        if (end < texto.size() && texto.at(end) == QLatin1Char('\r') && end + 1 < texto.size()
            && texto.at(end + 1) == QLatin1Char('\n'))
            ++end;
        from = end + 1;
    }
    return lines;
}

QString textoCaja(const QString &plainText)
{
    QString t = plainText;
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

} // namespace web
