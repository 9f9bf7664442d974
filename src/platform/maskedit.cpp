/*
 * Collects the mask's fixed characters once, at construction, so that maskedText can tell them
 * from typed text.
 */
#include "platform/maskedit.h"

namespace platform {

MaskEdit::MaskEdit(const QString &qtMask, bool keepLiterals, QWidget *parent)
    : QLineEdit(parent)
    , m_keepLiterals(keepLiterals)
{
    setInputMask(qtMask);
    const QString mask = qtMask.section(QLatin1Char(';'), 0, 0);
    for (QChar c : mask) {
        if (!QStringLiteral("AaNnXx90Dd#HhBb><!").contains(c))
            m_literals += c;
    }
}

QString MaskEdit::maskedText() const
{
    QString shown = displayText();
    if (!m_keepLiterals) {
        QString kept;
        for (QChar c : shown) {
            if (!m_literals.contains(c))
                kept += c;
        }
        // Has to come before the blanks are put in, and touches the end only: "12_4__" becomes
        // "12_4", then "12 4".
        while (kept.endsWith(QLatin1Char('_')))
            kept.chop(1);
        shown = kept;
    }
    shown.replace(QLatin1Char('_'), QLatin1Char(' '));
    return shown;
}

} // namespace platform
