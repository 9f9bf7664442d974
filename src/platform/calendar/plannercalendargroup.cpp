/*
 * Shows twelve months in a row as one calendar, laid out in columns and rows. Only the first day
 * of the first month is stored; the rest are counted from it, so the group can run across a year's
 * end. Each change of the start goes through setStart, which drops invalid or unchanged dates. A
 * month's index fixes its box, the box is split into title and day grid, and painting takes both
 * from the same functions.
 */
#include "platform/calendar/plannercalendargroup.h"

#include "platform/clock.h"

#include <QPainter>

namespace platform::calendar {

namespace {

constexpr int kMonths = PlannerCalendarGroup::kColumns * PlannerCalendarGroup::kRows;
constexpr int kGap = 6;

} // namespace

PlannerCalendarGroup::PlannerCalendarGroup(QWidget *parent)
    : MarkedCalendar(parent)
    , m_start(Clock::today().year(), 1, 1)
{
    setWeekdayNames({QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("X"), QStringLiteral("J"),
                     QStringLiteral("V"), QStringLiteral("S"), QStringLiteral("D")});
    resize(sizeHint());
}

// Keeps the year; a month outside 1 to 12 gives an invalid date, which setStart ignores.
void PlannerCalendarGroup::setStartMonth(int month)
{
    setStart(QDate(m_start.year(), month, 1));
}

void PlannerCalendarGroup::setStartYear(int year)
{
    setStart(QDate(year, m_start.month(), 1));
}

void PlannerCalendarGroup::setStart(const QDate &first)
{
    if (!first.isValid() || first == m_start)
        return;
    // The new start is in place before the signal, so slots read the new range.
    m_start = first;
    update();
    Q_EMIT startChanged(first.year(), first.month());
}

QSize PlannerCalendarGroup::sizeHint() const
{
    return QSize(640, 480);
}

QSize PlannerCalendarGroup::minimumSizeHint() const
{
    return QSize(400, 300);
}

QRect PlannerCalendarGroup::headerRect() const
{
    return QRect(0, 0, width(), qBound(18, height() / 20, 28));
}

// Each box gives up its last kGap pixels on the right and at the bottom, and the area itself
// starts one gap in. At a width of 640 the area is 634 wide from 6: column 0 covers 6 to 157 and
// column 1 starts at 164. Multiplying before dividing spreads the rounding over the columns and
// rows.
QRect PlannerCalendarGroup::monthBox(int index) const
{
    const QRect area(QPoint(kGap, headerRect().bottom() + 1 + kGap), QPoint(width() - 1, height() - 1));
    const int column = index % kColumns;
    const int row = index / kColumns;
    const int left = area.left() + area.width() * column / kColumns;
    const int right = area.left() + area.width() * (column + 1) / kColumns - kGap;
    const int top = area.top() + area.height() * row / kRows;
    const int bottom = area.top() + area.height() * (row + 1) / kRows - kGap;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// An eighth of the box, but never lower than a line of text.
QRect PlannerCalendarGroup::monthTitleRect(const QRect &box) const
{
    return QRect(box.topLeft(), QSize(box.width(), qMax(fontMetrics().height() + 2, box.height() / 8)));
}

QList<MarkedCalendar::ShownMonth> PlannerCalendarGroup::shownMonths() const
{
    QList<ShownMonth> months;
    for (int i = 0; i < kMonths; ++i) {
        const QDate first = m_start.addMonths(i);
        const QRect box = monthBox(i);
        // The list keeps the order of the box indexes; paintEvent relies on that to pair titles
        // with grids.
        months.append(ShownMonth{first.year(), first.month(), box.adjusted(0, monthTitleRect(box).height(), 0, 0)});
    }
    return months;
}

void PlannerCalendarGroup::navigate(int months)
{
    setStart(m_start.addMonths(months));
}

void PlannerCalendarGroup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    // Eleven months on, as the first one counts: a start in April 2024 ends in March 2025.
    const QDate last = m_start.addMonths(kMonths - 1);
    paintHeader(painter, headerRect(),
                monthTitle(m_start.year(), m_start.month()) + QStringLiteral(" - ") + monthTitle(last.year(), last.month()));

    QFont bold = font();
    bold.setBold(true);

    const QList<ShownMonth> months = shownMonths();
    for (int i = 0; i < months.size(); ++i) {
        const QRect title = monthTitleRect(monthBox(i));
        painter.fillRect(title, pal.color(QPalette::AlternateBase));
        painter.setFont(bold);
        painter.setPen(pal.color(QPalette::Text));
        painter.drawText(title, Qt::AlignCenter, monthTitle(months[i].year, months[i].month));
        // The painter keeps its font between calls, so the bold of the title must be undone before
        // the days are drawn.
        painter.setFont(font());
        paintMonthGrid(painter, months[i]);
    }

    painter.setPen(pal.color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PlannerCalendarGroup::resizeEvent(QResizeEvent *event)
{
    layoutNavigation(headerRect());
    MarkedCalendar::resizeEvent(event);
}

} // namespace platform::calendar
