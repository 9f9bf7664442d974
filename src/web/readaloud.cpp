#include "web/readaloud.h"

#include "platform/textfile.h"

namespace web {

bool esDireccionWeb(const QString &text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseSensitive);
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
