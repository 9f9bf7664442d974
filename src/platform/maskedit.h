#pragma once

#include <QLineEdit>

namespace platform {

// A masked edit that reads back as the old control did: every place of the mask is in the text,
// an unfilled place reads as a blank ("  :  " for an empty time). With literals not kept, the
// mask's fixed characters are left out and unfilled places at the end are dropped.
class MaskEdit : public QLineEdit
{
    Q_OBJECT
public:
    // qtMask: Qt's input mask with "_" as the blank, e.g. "00:00;_".
    MaskEdit(const QString &qtMask, bool keepLiterals, QWidget *parent = nullptr);

    Q_INVOKABLE QString maskedText() const;
    Q_INVOKABLE QString printable() const { return maskedText(); }

private:
    bool m_keepLiterals;
    QString m_literals;
};

} // namespace platform
