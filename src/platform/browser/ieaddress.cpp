#include "platform/browser/ieaddress.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace platform::browser {

IEAddress::IEAddress(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert); // the list is kept by chosen()
    setDuplicatesEnabled(false);
    // A pick from the list; Enter in the box is caught before the box handles it (it would
    // report it twice, or not at all, depending on whether the text is in the list).
    connect(this, &QComboBox::textActivated, this, &IEAddress::chosen);
    lineEdit()->installEventFilter(this);
}

QStringList IEAddress::history() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << itemText(i);
    return list;
}

void IEAddress::chosen(const QString &address)
{
    if (!address.isEmpty()) {
        const int old = findText(address, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (old != 0) {
            if (old > 0)
                removeItem(old);
            insertItem(0, address);
        }
        setCurrentIndex(0);
    }
    setEditText(address);
    Q_EMIT UrlSelected(address);
}

bool IEAddress::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chosen(currentText());
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void IEAddress::enterAddress(const QString &address)
{
    setEditText(address);
    chosen(address);
}

QString IEAddress::printable() const
{
    QString s = currentText();
    const QStringList list = history();
    if (!list.isEmpty())
        s += QStringLiteral(" [") + list.join(QStringLiteral(", ")) + QLatin1Char(']');
    return s;
}

} // namespace platform::browser
