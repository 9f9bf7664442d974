/*
 * Marks are kept in a plain list and found by scanning from the front, which is why the earliest
 * mark added for a day wins.
 */
#include "platform/calendar/datemarks.h"

namespace platform::calendar {

int DateMarks::find(const QDate &date) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_marks[i].date == date)
            return i;
    }
    return -1;
}

int DateMarks::add(const DateMark &mark)
{
    m_marks.append(mark);
    return count() - 1;
}

DateMark DateMarks::at(int pos) const
{
    return has(pos) ? m_marks[pos] : DateMark{};
}

QString DateMarks::hint(int pos) const
{
    return has(pos) ? m_marks[pos].hint : QString();
}

void DateMarks::setHint(int pos, const QString &hint)
{
    if (has(pos))
        m_marks[pos].hint = hint;
}

QString hintToolTip(const QString &hint)
{
    QString text = hint;
    // LF CR goes first: in "a", LF CR LF CR, "b" it leaves two line breaks, whereas replacing CR
    // LF first would leave three.
    text.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Trailing breaks would show as empty lines below the tip's text.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.trimmed().isEmpty())
        return QString();
    return QLatin1String("<p style='white-space:pre'>") + text.toHtmlEscaped() + QLatin1String("</p>");
}

} // namespace platform::calendar
