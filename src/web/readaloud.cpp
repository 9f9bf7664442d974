#include "web/readaloud.h"

#include "platform/errors.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

namespace web {

bool esDireccionWeb(const QString &text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseSensitive);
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
    // Files written here end their lines with LF alone, so LF ends a line as CR LF and CR do.
    QStringList lines;
    platform::AnsiLineReader reader(bytes);
    while (!reader.atEnd()) {
        const QStringList parts = reader.readLine().split(QLatin1Char('\n'));
        const bool endsWithLf = parts.size() > 1 && parts.last().isEmpty() && reader.atEnd();
        lines << (endsWithLf ? parts.mid(0, parts.size() - 1) : parts);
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
