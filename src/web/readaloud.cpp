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
#include <QTimer>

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
                      std::function<void(const QString &text, const QString &failure)> done)
{
    const QPointer<QObject> target(context);
    QThreadPool::globalInstance()->start([target, path, done = std::move(done)] {
        QString text;
        QString failure;
        try {
            text = textoLineas(platform::readWholeFile(path));
        } catch (const platform::Error &e) {
            failure = e.message();
        }
        if (!target)
            return;
        QMetaObject::invokeMethod(
            target.data(),
            [target, done, text = std::move(text), failure] {
                if (target)
                    done(text, failure);
            },
            Qt::QueuedConnection);
    });
}

QString textoLineas(const QByteArray &bytes)
{
    QString texto = textoFichero(bytes);
    const qsizetype z = texto.indexOf(QChar(0x1A));
    if (z >= 0)
        texto.truncate(z);
    return texto;
}

bool siguienteLinea(const QString &texto, qsizetype &from, QString &line)
{
    // A line ends at CR LF, CR or LF (files written here end their lines with LF alone); a line
    // end at the end of the text starts no line.
    if (from >= texto.size())
        return false;
    qsizetype end = from;
    while (end < texto.size() && texto.at(end) != QLatin1Char('\r') && texto.at(end) != QLatin1Char('\n'))
        ++end;
    line = texto.mid(from, end - from);
    if (end < texto.size() && texto.at(end) == QLatin1Char('\r') && end + 1 < texto.size()
        && texto.at(end + 1) == QLatin1Char('\n'))
        ++end;
    from = end + 1;
    return true;
}

QStringList lineasFichero(const QByteArray &bytes)
{
    const QString texto = textoLineas(bytes);
    QStringList lines;
    qsizetype from = 0;
    QString line;
    while (siguienteLinea(texto, from, line))
        lines << line;
    return lines;
}

LectorLineas::LectorLineas(QString text, std::function<void(const QString &)> habla, std::function<bool()> lleno,
                           QObject *parent)
    : QObject(parent), m_text(std::move(text)), m_habla(std::move(habla)), m_lleno(std::move(lleno))
{
}

void LectorLineas::para()
{
    m_text.clear();
    m_from = 0;
}

void LectorLineas::alimenta()
{
    // Lines that queue nothing (blank ones, or with the character gone quiet) must not keep the
    // window for a whole file in one go either.
    constexpr int kLineasPorVuelta = 32;
    // Saying a line may run the character's queue out at once and call here again: the loop
    // below goes on checking, so that call has nothing to add.
    if (m_dentro)
        return;
    m_dentro = true;
    QString line;
    int n = 0;
    while (n < kLineasPorVuelta && !m_lleno() && siguienteLinea(m_text, m_from, line)) {
        m_habla(line);
        ++n;
    }
    m_dentro = false;
    if (n < kLineasPorVuelta)
        return;
    if (!terminado() && !m_vuelta) {
        m_vuelta = true;
        QTimer::singleShot(0, this, [this] {
            m_vuelta = false;
            alimenta();
        });
    }
}

QString textoCaja(const QString &plainText)
{
    QString t = plainText;
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

} // namespace web
