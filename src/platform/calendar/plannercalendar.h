#pragma once

#include "platform/calendar/markedcalendar.h"

namespace platform::calendar {

// One month: a header with the month and year between the navigation buttons, the weeks from Monday,
// and a line with today's date at the bottom (a click on it selects today, as a user's choice).
class PlannerCalendar : public MarkedCalendar
{
    Q_OBJECT
public:
    explicit PlannerCalendar(QWidget *parent = nullptr);

    int shownYear() const { return m_shown.year(); }
    int shownMonth() const { return m_shown.month(); }
    void showMonth(int year, int month);

    // The today line: the word, a blank, and today's date in a pattern where DD or D is the day, MM or M
    // the month, YYYY or YY the year (letters of either case); other characters are copied.
    QString todayText() const { return m_todayText; }
    void setTodayText(const QString &text);
    QString todayFormat() const { return m_todayFormat; }
    void setTodayFormat(const QString &format);
    QString todayLine() const;
    QRect todayRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void shownMonthChanged(int year, int month);

protected:
    QList<ShownMonth> shownMonths() const override;
    void navigate(int months) override;
    void showDate(const QDate &date) override;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QRect headerRect() const;
    QRect gridRect() const;

    QDate m_shown; // first day of the shown month
    QString m_todayText;
    QString m_todayFormat;
};

// Formats a date with the today line's pattern.
QString formatTodayDate(const QString &format, const QDate &date);

} // namespace platform::calendar
