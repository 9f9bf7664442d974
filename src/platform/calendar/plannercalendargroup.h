#pragma once

#include "platform/calendar/markedcalendar.h"

namespace platform::calendar {

// Twelve consecutive months in four columns and three rows, from a first month that may lie in any year;
// the buttons move the whole group by a month or a year.
class PlannerCalendarGroup : public MarkedCalendar
{
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    static constexpr int kRows = 3;

    explicit PlannerCalendarGroup(QWidget *parent = nullptr);

    // The first shown month and its year; the group then runs on for twelve months.
    int startMonth() const { return m_start.month(); }
    void setStartMonth(int month);
    int startYear() const { return m_start.year(); }
    void setStartYear(int year);
    int shownYear() const { return startYear(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void startChanged(int year, int month);

protected:
    QList<ShownMonth> shownMonths() const override;
    void navigate(int months) override;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setStart(const QDate &first);
    QRect headerRect() const;
    QRect monthBox(int index) const;
    QRect monthTitleRect(const QRect &box) const;

    QDate m_start; // first day of the first shown month
};

} // namespace platform::calendar
