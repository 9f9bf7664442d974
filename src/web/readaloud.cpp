#include "web/readaloud.h"

#include "platform/errors.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFileInfo>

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
