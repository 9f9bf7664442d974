#pragma once

#include <QRadioButton>

// A radio button used as a light: its text and mark follow the download of the web page, and
// its text is red until the first page has loaded.
class StatusLight : public QRadioButton
{
    Q_OBJECT
public:
    explicit StatusLight(QWidget *parent = nullptr);

    void setTextColor(const QString &color);
    QString textColor() const { return m_color; }
    Q_INVOKABLE QString printable() const;

private:
    QString m_color;
};
