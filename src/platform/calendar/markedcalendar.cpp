/*
 * Draws month grids with marked days and turns mouse positions back into dates. Painting and hit
 * testing go through the same cell geometry, so a click lands on the day drawn under it. A left
 * click stores the date, calls showDate() and emits daySelected(), while setDate() does the same
 * without the signal. Marks change how a day is painted and supply its tooltip.
 */
#include "platform/calendar/markedcalendar.h"

#include "platform/clock.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>

namespace platform::calendar {

namespace {

constexpr int kWeekRows = 6;
constexpr int kGridRows = kWeekRows + 1; // the weekday names on top

const QStringList kDefaultWeekdayNames = {QStringLiteral("Lun"), QStringLiteral("Mar"), QStringLiteral("Mié"),
                                          QStringLiteral("Jue"), QStringLiteral("Vie"), QStringLiteral("Sáb"),
                                          QStringLiteral("Dom")};
const QStringList kDefaultMonthNames = {QStringLiteral("ene"), QStringLiteral("feb"), QStringLiteral("mar"),
                                        QStringLiteral("abr"), QStringLiteral("may"), QStringLiteral("jun"),
                                        QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("sep"),
                                        QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dic")};

const QColor kSelectionColor(0, 0, 128);
const QColor kTodayFrameColor(Qt::red);

// Row 0 holds the weekday names, rows 1 to 6 the weeks; the edges are spread so the cells tile the grid.
QRect gridCell(const QRect &grid, int row, int column)
{
    // Multiplying before dividing spreads the remainder over the columns: a grid 100 wide from 0
    // gets columns 0 to 13, 14 to 27 and so on to 85 to 99, with no gap or overlap.
    const int left = grid.left() + grid.width() * column / 7;
    const int right = grid.left() + grid.width() * (column + 1) / 7;
    const int top = grid.top() + grid.height() * row / kGridRows;
    const int bottom = grid.top() + grid.height() * (row + 1) / kGridRows;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect dayCell(const QRect &grid, const QDate &date)
{
    // For 31 May 2024, the 1st is a Wednesday, so lead is 2 and index 32: row 5, column 4, a
    // Friday. The largest index is 6 + 30 = 36, which still falls in row 6.
    const int lead = QDate(date.year(), date.month(), 1).dayOfWeek() - 1; // weeks start on Monday
    const int index = lead + date.day() - 1;
    return gridCell(grid, 1 + index / 7, index % 7);
}

void paintMarker(QPainter &painter, const QRect &cell, const DateMark &mark)
{
    // Saved and restored so that the missing pen, the brush and the antialiasing do not leak into
    // the frame and number drawn afterwards.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(mark.color);
    // The marker stays a pixel inside the shorter side of the cell, and never shrinks below 2
    // pixels.
    const int side = qMax(2, qMin(cell.width(), cell.height()) - 2);
    QRect square(0, 0, side, side);
    square.moveCenter(cell.center());
    switch (mark.shape) {
    case MarkerShape::Circle:
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawEllipse(square);
        break;
    case MarkerShape::Square:
        painter.drawRect(square);
        break;
    case MarkerShape::Underline:
        painter.drawRect(QRect(cell.left() + 2, cell.bottom() - 2, cell.width() - 4, 2));
        break;
    }
    painter.restore();
}

} // namespace

MarkedCalendar::MarkedCalendar(QWidget *parent)
    : QWidget(parent)
    , m_weekdayNames(kDefaultWeekdayNames)
    , m_monthNames(kDefaultMonthNames)
    , m_date(Clock::today())
{
    // Qt does not clear the background of such a widget, so painting has to cover all of it;
    // paintHeader() does that by filling the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    struct Arrow
    {
        NavButton which;
        const char *glyph;
        int months;
    };
    const Arrow arrows[] = {{NavButton::PreviousYear, "«", -12},
                          {NavButton::PreviousMonth, "‹", -1},
                          {NavButton::NextMonth, "›", 1},
                          {NavButton::NextYear, "»", 12}};
    for (const Arrow &arrow : arrows) {
        auto *b = new QToolButton(this);
        b->setText(QString::fromUtf8(arrow.glyph));
        b->setAutoRaise(true);
        // Clicking an arrow leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        const int months = arrow.months;
        connect(b, &QToolButton::clicked, this, [this, months] { navigate(months); });
        button(arrow.which) = b;
    }
}

void MarkedCalendar::clearMarks()
{
    m_marks.clear();
    update();
}

int MarkedCalendar::findMark(const QDate &date) const
{
    return m_marks.find(date);
}

int MarkedCalendar::addMark(const QDate &date, const QString &hint)
{
    // The mark copies the marker colour and shape in force now, so later changes to those settings
    // do not touch it. A second mark on a day is stored, but painting and tooltips use the first.
    const int pos = m_marks.add(DateMark{date, hint, m_markerColor, m_markerShape});
    update();
    return pos;
}

void MarkedCalendar::setMarkHint(int pos, const QString &hint)
{
    // No repaint is needed: the hint is read only when a tooltip is asked for.
    m_marks.setHint(pos, hint);
}

void MarkedCalendar::setEventDayColor(const QColor &color)
{
    // Unlike the marker's colour, this one is read at paint time and so applies to existing marks
    // too.
    m_eventDayColor = color;
    update();
}

void MarkedCalendar::setWeekdayNames(const QStringList &names)
{
    // paintMonthGrid() indexes the names by column 0 to 6, so a list of another length is ignored
    // and the old names stay.
    if (names.size() != 7)
        return;
    m_weekdayNames = names;
    update();
}

void MarkedCalendar::setMonthNames(const QStringList &names)
{
    // monthTitle() indexes this list by month, so it must hold exactly twelve names.
    if (names.size() != 12)
        return;
    m_monthNames = names;
    update();
}

void MarkedCalendar::setDate(const QDate &date)
{
    // An invalid date leaves the selection as it was, so m_date stays a real day.
    if (!date.isValid())
        return;
    m_date = date;
    showDate(date);
    update();
}

// Does nothing here. It is called after m_date has taken the new date and before the repaint is
// requested.
void MarkedCalendar::showDate(const QDate &)
{
}

QString MarkedCalendar::navigationHint(NavButton which) const
{
    return button(which)->toolTip();
}

void MarkedCalendar::setNavigationHint(NavButton which, const QString &hint)
{
    button(which)->setToolTip(hint);
}

QAbstractButton *MarkedCalendar::navigationButton(NavButton which) const
{
    return button(which);
}

QMenu *MarkedCalendar::popupMenu() const
{
    return m_popupMenu;
}

void MarkedCalendar::setPopupMenu(QMenu *menu)
{
    m_popupMenu = menu;
}

// Tries the cells of each shown month. The weekday names, the blank cells around the month and
// points outside the grids belong to no day and give an invalid date.
QDate MarkedCalendar::dateAt(const QPoint &pos) const
{
    for (const ShownMonth &shown : shownMonths()) {
        if (!shown.grid.contains(pos))
            continue;
        const QDate first(shown.year, shown.month, 1);
        for (int day = 1; day <= first.daysInMonth(); ++day) {
            const QDate date(shown.year, shown.month, day);
            if (dayCell(shown.grid, date).contains(pos))
                return date;
        }
    }
    return QDate();
}

// Gives an empty rectangle for a day whose month is not on show.
QRect MarkedCalendar::dayRect(const QDate &date) const
{
    for (const ShownMonth &shown : shownMonths()) {
        if (date.isValid() && date.year() == shown.year && date.month() == shown.month)
            return dayCell(shown.grid, date);
    }
    return QRect();
}

QString MarkedCalendar::toolTipAt(const QPoint &pos) const
{
    const int found = m_marks.find(dateAt(pos));
    return found < 0 ? QString() : hintToolTip(m_marks.hint(found));
}

// Places four square buttons as high as the header, two at each end. In a header 200 by 20
// starting at 0 they begin at 0, 20, 160 and 180, which leaves 40 to 159 for the title.
void MarkedCalendar::layoutNavigation(const QRect &header)
{
    const int side = header.height();
    QRect r(header.topLeft(), QSize(side, side));
    button(NavButton::PreviousYear)->setGeometry(r);
    button(NavButton::PreviousMonth)->setGeometry(r.translated(side, 0));
    r.moveRight(header.right());
    button(NavButton::NextYear)->setGeometry(r);
    button(NavButton::NextMonth)->setGeometry(r.translated(-side, 0));
}

void MarkedCalendar::paintHeader(QPainter &painter, const QRect &header, const QString &title) const
{
    const QPalette &pal = palette();
    // This fills the whole widget and not just the header, so it has to run before any month grid
    // is painted.
    painter.fillRect(rect(), pal.color(QPalette::Base));
    painter.fillRect(header, pal.color(QPalette::Button));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(pal.color(QPalette::ButtonText));
    painter.drawText(titleBetweenButtons(header), Qt::AlignCenter, title);
    painter.setFont(font());
}

QRect MarkedCalendar::titleBetweenButtons(const QRect &header)
{
    const int side = header.height();
    // Keeps clear the two squares that layoutNavigation() uses at each end; the two must change
    // together.
    return header.adjusted(2 * side, 0, -2 * side, 0);
}

void MarkedCalendar::paintMonthGrid(QPainter &painter, const ShownMonth &shown) const
{
    painter.save();
    const QPalette &pal = palette();
    // Bold names where they fit; a narrow calendar keeps them plain rather than let them run together.
    QFont names = painter.font();
    names.setBold(true);
    const int room = gridCell(shown.grid, 0, 0).width() - 2;
    for (const QString &name : m_weekdayNames) {
        // One name that is too wide makes all seven plain, so the row keeps a single style.
        if (QFontMetrics(names).horizontalAdvance(name) > room)
            names.setBold(false);
    }
    painter.setFont(names);
    painter.setPen(pal.color(QPalette::WindowText));
    for (int column = 0; column < 7; ++column)
        painter.drawText(gridCell(shown.grid, 0, column), Qt::AlignCenter, m_weekdayNames[column]);
    const QRect nameRow = gridCell(shown.grid, 0, 0).united(gridCell(shown.grid, 0, 6));
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawLine(nameRow.bottomLeft(), nameRow.bottomRight());
    painter.setFont(font());

    const QDate today = Clock::today();
    const QDate first(shown.year, shown.month, 1);
    for (int day = 1; day <= first.daysInMonth(); ++day) {
        const QDate date(shown.year, shown.month, day);
        const QRect cell = dayCell(shown.grid, date);
        QColor text = pal.color(QPalette::Text);
        // The layers go from bottom to top: selection, marker, today's frame, number. A day both
        // selected and marked gets its number in the event colour, not white, because the marker
        // covers most of the selection.
        if (date == m_date) {
            painter.fillRect(cell, kSelectionColor);
            text = Qt::white;
        }
        const int markPos = m_marks.find(date);
        if (markPos >= 0) {
            paintMarker(painter, cell, m_marks.at(markPos));
            text = m_eventDayColor;
        }
        if (date == today) {
            painter.setPen(kTodayFrameColor);
            painter.setBrush(Qt::NoBrush);
            // A rectangle drawn with a one-pixel pen comes out a pixel larger each way, so it is
            // shrunk to keep the frame inside the cell.
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
        painter.setPen(text);
        painter.drawText(cell, Qt::AlignCenter, QString::number(day));
    }
    painter.restore();
}

QString MarkedCalendar::monthTitle(int year, int month) const
{
    // Month runs from 1 to 12; with the default names, 3 and 2024 give "mar 2024".
    return m_monthNames[month - 1] + QLatin1Char(' ') + QString::number(year);
}

void MarkedCalendar::selectByUser(const QDate &date)
{
    // The date is stored before the signal goes out, so a receiver that asks the calendar already
    // finds the new day.
    m_date = date;
    showDate(date);
    update();
    Q_EMIT daySelected(date);
}

bool MarkedCalendar::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = m_eventHints ? toolTipAt(help->pos()) : QString();
        if (text.isEmpty()) {
            QToolTip::hideText();
            // Returning true even with no text keeps QWidget from showing a tooltip of its own.
            event->ignore();
        } else {
            // The day's rectangle ties the tip to that cell: it goes away once the pointer leaves
            // it.
            QToolTip::showText(help->globalPos(), text, this, dayRect(dateAt(help->pos())));
        }
        return true;
    }
    return QWidget::event(event);
}

void MarkedCalendar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QDate date = dateAt(event->position().toPoint());
    if (date.isValid())
        selectByUser(date);
}

void MarkedCalendar::contextMenuEvent(QContextMenuEvent *event)
{
    // The signal comes before the menu is looked at, so a receiver can still set or change the
    // menu for this click. popup() returns at once without waiting for a choice.
    Q_EMIT rightClicked(event->globalPos());
    if (m_popupMenu)
        m_popupMenu->popup(event->globalPos());
    event->accept();
}

} // namespace platform::calendar
