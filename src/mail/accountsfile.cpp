#include "mail/accountsfile.h"

#include "mail/protection.h"
#include "platform/errors.h"
#include "platform/textfile.h"

namespace mail {

namespace {
// The file's lines. Besides CR LF and CR, a lone LF ends a line too: a file written or edited
// with LF line ends must not turn into one account whose description holds the passwords.
QStringList fileLines(const QByteArray &bytes)
{
    QStringList lines;
    platform::AnsiLineReader reader(bytes);
    while (!reader.atEnd()) {
        QStringList parts = reader.readLine().split(QLatin1Char('\n'));
        // An LF that ends the file ends the last line; it starts no empty one.
        if (parts.size() > 1 && parts.last().isEmpty() && reader.atEnd())
            parts.removeLast();
        lines += parts;
    }
    return lines;
}
} // namespace

QList<TCuenta> parseAccounts(const QByteArray &bytes)
{
    QList<TCuenta> cuentas;
    const QStringList lines = fileLines(bytes);
    for (qsizetype i = 0; i < lines.size(); i += 4)
        cuentas.append({lines.at(i), lines.value(i + 1), lines.value(i + 2), lines.value(i + 3)});
    return cuentas;
}

QByteArray formatAccounts(const QList<TCuenta> &cuentas)
{
    platform::AnsiLineWriter writer;
    for (int i = 0; i < cuentas.size() && i < kMaxCuentas; ++i) {
        const TCuenta &c = cuentas.at(i);
        if (c.Descripcion.isEmpty())
            break;
        writer.writeLine(c.Descripcion);
        writer.writeLine(c.CuentaPOP);
        writer.writeLine(c.IDUsuario);
        writer.writeLine(c.Password);
    }
    return writer.bytes();
}

AccountsFile::AccountsFile(QString path, PasswordProtector &protector)
    : m_path(std::move(path))
    , m_protector(protector)
{
}

bool AccountsFile::load(QList<TCuenta> &cuentas, QStringList *unreadable) const
{
    QByteArray bytes;
    try {
        if (!platform::fileExists(m_path))
            return false;
        bytes = platform::readWholeFile(m_path);
    } catch (const platform::IoError &) {
        return false;
    }
    cuentas = parseAccounts(bytes);
    for (TCuenta &c : cuentas) {
        try {
            c.Password = m_protector.unprotect(c.Password);
        } catch (const platform::Error &) {
            if (unreadable)
                unreadable->append(c.Descripcion);
        }
    }
    return true;
}

void AccountsFile::save(const QList<TCuenta> &cuentas) const
{
    QList<TCuenta> stored;
    for (int i = 0; i < cuentas.size() && i < kMaxCuentas && !cuentas.at(i).Descripcion.isEmpty(); ++i) {
        TCuenta c = cuentas.at(i);
        // A password still in its stored form could not be recovered at load: keep it as it was.
        if (!PasswordProtector::isProtected(c.Password))
            c.Password = m_protector.protect(c.Password);
        stored.append(c);
    }
    platform::replaceFile(m_path, formatAccounts(stored));
}

} // namespace mail
