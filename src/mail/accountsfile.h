#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace mail {

class PasswordProtector;

// One mail account as a row of the accounts grid holds it.
struct TCuenta
{
    QString Descripcion;
    QString CuentaPOP;
    QString IDUsuario;
    QString Password;

    bool operator==(const TCuenta &) const = default;
};

// How many accounts the file keeps.
inline constexpr int kMaxCuentas = 10;

// The accounts of the file's bytes, four lines each, the passwords as stored (protected or not).
// A line missing at the end reads as empty.
QList<TCuenta> parseAccounts(const QByteArray &bytes);
// The file's bytes for the accounts: they end before the first empty description and after the
// tenth; the passwords are written as given.
QByteArray formatAccounts(const QList<TCuenta> &cuentas);

// The accounts file "cuentas.cfg" with its password lines protected.
class AccountsFile
{
public:
    AccountsFile(QString path, PasswordProtector &protector);

    // False (and nothing read) when the file is missing or cannot be read. A password that
    // cannot be recovered is kept in its stored form, so the next save writes it back
    // unchanged; `unreadable` receives the descriptions of those accounts.
    bool load(QList<TCuenta> &cuentas, QStringList *unreadable = nullptr) const;
    // Replaces the file in one step; IoError on failure, and the old file stays.
    void save(const QList<TCuenta> &cuentas) const;

private:
    QString m_path;
    PasswordProtector &m_protector;
};

} // namespace mail
