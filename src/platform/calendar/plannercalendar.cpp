/*
 * Draws one month between a header and a strip with today's date, and keeps the first day of the
 * shown month as its view state. The arrows and dates selected from code both end in showMonth,
 * which repaints and signals only when the month really changes. The rectangles are worked out
 * from the widget's size at each call, so painting, button layout and clicks on the strip agree
 * without any stored layout. The strip's text is built from the clock and a small date pattern.
 */
#include "platform/calendar/plannercalendar.h"

#include "platform/clock.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform::calendar {

namespace {

const QSize kDesignedSize(209, 185);

// Twelve per cent of the height, kept within 16 to 28 pixels: 185 gives 22. The header and the
// today strip both use it, so they are equally high.
int headerHeight(int widgetHeight)
{
    return qBound(16, widgetHeight * 12 / 100, 28);
}

} // namespace

// Reads the pattern run by run: for 5 March 2024, "DD/mm/YYYY" gives "05/03/2024" and "D/M/YY"
// gives "5/3/24". There is no quoting, so a D, M or Y inside a word is replaced too.
QString formatTodayDate(const QString &format, const QDate &date)
{
    QString out;
    int i = 0;
    const auto runOf = [&](QChar letter) {
        int n = 0;
        while (i + n < format.size() && format[i + n].toUpper() == letter)
            ++n;
        return n;
    };
    while (i < format.size()) {
        const QChar c = format[i].toUpper();
        // For a pattern letter the run is at least 1, so the step at the end of the loop moves on;
        // other characters step by themselves.
        const int n = (c == QLatin1Char('D') || c == QLatin1Char('M') || c == QLatin1Char('Y')) ? runOf(c) : 0;
        if (c == QLatin1Char('D')) {
            out += n >= 2 ? QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0')) : QString::number(date.day());
        } else if (c == QLatin1Char('M')) {
            out += n >= 2 ? QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'))
                          : QString::number(date.month());
        } else if (c == QLatin1Char('Y')) {
            // Three or more letters give the full year, one or two its last two digits: 2005
            // becomes "05".
            out += n >= 3 ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'))
                          : QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
        } else {
            out += format[i];
            i += 1;
            continue;
        }
        i += n;
    }
    return out;
}

PlannerCalendar::PlannerCalendar(QWidget *parent)
    : MarkedCalendar(parent)
    , m_todayText(QStringLiteral("Hoy"))
    , m_todayFormat(QStringLiteral("DD/mm/YYYY"))
{
    const QDate today = Clock::today();
    m_shown = QDate(today.year(), today.month(), 1);
    resize(kDesignedSize);
}

// An impossible month such as 13 makes an invalid date and is ignored, and so is the month already
// shown.
void PlannerCalendar::showMonth(int year, int month)
{
    const QDate first(year, month, 1);
    if (!first.isValid() || first == m_shown)
        return;
    // Stored before the signal, so that a slot asking for the shown month gets the new one.
    m_shown = first;
    update();
    Q_EMIT shownMonthChanged(year, month);
}

void PlannerCalendar::setTodayText(const QString &text)
{
    m_todayText = text;
    update();
}

void PlannerCalendar::setTodayFormat(const QString &format)
{
    m_todayFormat = format;
    update();
}

QString PlannerCalendar::todayLine() const
{
    return m_todayText + QLatin1Char(' ') + formatTodayDate(m_todayFormat, Clock::today());
}

QRect PlannerCalendar::headerRect() const
{
    return QRect(0, 0, width(), headerHeight(height()));
}

QRect PlannerCalendar::todayRect() const
{
    const int h = headerHeight(height());
    return QRect(0, height() - h, width(), h);
}

// Both corners belong to the rectangle. At 209 by 185 the header ends at row 21 and the strip
// starts at 163, so the grid covers columns 2 to 206 and rows 23 to 161, clear of the frame.
QRect PlannerCalendar::gridRect() const
{
    return QRect(QPoint(2, headerRect().bottom() + 2), QPoint(width() - 3, todayRect().top() - 2));
}

QSize PlannerCalendar::sizeHint() const
{
    return kDesignedSize;
}

QSize PlannerCalendar::minimumSizeHint() const
{
    return QSize(150, 130);
}

QList<MarkedCalendar::ShownMonth> PlannerCalendar::shownMonths() const
{
    return {ShownMonth{m_shown.year(), m_shown.month(), gridRect()}};
}

void PlannerCalendar::navigate(int months)
{
    // The date is a first of the month, so adding months never has to shorten the day; one month
    // back from January is December of the year before.
    const QDate target = m_shown.addMonths(months);
    showMonth(target.year(), target.month());
}

void PlannerCalendar::showDate(const QDate &date)
{
    showMonth(date.year(), date.month());
}

void PlannerCalendar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    // The header comes first because it also fills the background, which would cover anything
    // painted earlier.
    paintHeader(painter, headerRect(), monthTitle(m_shown.year(), m_shown.month()));

    paintMonthGrid(painter, shownMonths().first());

    const QRect todayBox = todayRect();
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawLine(todayBox.topLeft(), todayBox.topRight());
    painter.setPen(pal.color(QPalette::Text));
    painter.drawText(todayBox, Qt::AlignCenter, todayLine());

    painter.setPen(pal.color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PlannerCalendar::resizeEvent(QResizeEvent *event)
{
    layoutNavigation(headerRect());
    MarkedCalendar::resizeEvent(event);
}

void PlannerCalendar::mousePressEvent(QMouseEvent *event)
{
    // The strip is tested before the base class sees the click; other buttons pass on even over
    // the strip.
    if (event->button() == Qt::LeftButton && todayRect().contains(event->position().toPoint())) {
        selectByUser(Clock::today());
        return;
    }
    MarkedCalendar::mousePressEvent(event);
}

} // namespace platform::calendar
