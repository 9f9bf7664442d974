#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>

namespace platform::calendar {

enum class MarkerShape { Circle, Square, Underline };

// One marked day of a calendar: the day, the hint shown when the pointer rests on it, and how it is drawn.
struct DateMark
{
    QDate date;
    QString hint;
    QColor color;
    MarkerShape shape = MarkerShape::Circle;
};

// The marked days of a calendar, in the order they were added. The same day may be added twice; a lookup
// answers the first one.
class DateMarks
{
public:
    void clear() { m_marks.clear(); }
    int count() const { return int(m_marks.size()); }
    // Position (from 0) of the first mark on that day, or -1.
    int find(const QDate &date) const;
    // Appends a mark and answers its position.
    int add(const DateMark &mark);
    // Every accessor below checks the position: out of range reads give an empty mark, writes are ignored.
    DateMark at(int pos) const;
    QString hint(int pos) const;
    void setHint(int pos, const QString &hint);

private:
    bool has(int pos) const { return pos >= 0 && pos < count(); }

    QList<DateMark> m_marks;
};

// Hints are kept as the agenda writes them, with LF CR between lines; a tooltip shows them as lines of
// plain text (a task text with "<" in it must not turn into markup). An empty hint gives an empty tip.
QString hintToolTip(const QString &hint);

} // namespace platform::calendar
