#include "web/statuslight.h"

StatusLight::StatusLight(QWidget *parent)
    : QRadioButton(parent)
{
    setAutoExclusive(false); // a lone light must be able to go off again
    setFocusPolicy(Qt::NoFocus);
    setTextColor(QStringLiteral("red"));
}

void StatusLight::setTextColor(const QString &color)
{
    m_color = color;
    setStyleSheet(QStringLiteral("color: %1").arg(color));
}

QString StatusLight::printable() const
{
    return QStringLiteral("%1 (%2, %3)").arg(text(), isChecked() ? QStringLiteral("on") : QStringLiteral("off"), m_color);
}
