#pragma once

#include <QComboBox>

namespace platform::browser {

// The address box: an editable drop-down list of addresses with completion. Its list lives in
// memory: an address the user enters or picks goes to the top of it until the program ends, and
// nothing is written to any system history. There is no typed-address history to start from
// here, so the list starts empty.
class IEAddress : public QComboBox
{
    Q_OBJECT
public:
    explicit IEAddress(QWidget *parent = nullptr);

    QString Text() const { return currentText(); }
    void setText(const QString &text) { setEditText(text); }
    QStringList history() const;

    // What the user does by typing an address and pressing Enter.
    Q_INVOKABLE void enterAddress(const QString &address);
    Q_INVOKABLE QString printable() const;

Q_SIGNALS:
    // The user entered or picked an address.
    void UrlSelected(const QString &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chosen(const QString &address);
};

} // namespace platform::browser
