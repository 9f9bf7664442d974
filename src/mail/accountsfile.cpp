#include "mail/accountsfile.h"

#include "mail/protection.h"
#include "platform/errors.h"
#include "platform/textfile.h"

namespace mail {

QList<TCuenta> parseAccounts(const QByteArray &bytes)
{
    QList<TCuenta> cuentas;
    platform::AnsiLineReader reader(bytes);
    while (!reader.atEnd()) {
        TCuenta c;
        c.Descripcion = reader.readLine();
        c.CuentaPOP = reader.readLine();
        c.IDUsuario = reader.readLine();
        c.Password = reader.readLine();
        cuentas.append(c);
    }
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
