/*
 * Shows a year as a table with a row for each month and a column for each day number, and lets the
 * user drag over a span of days. Colours and hints are stored by month and day, not by full date,
 * so they stay in place when the year changes; YearPlannerCell is a light handle that looks them
 * up in its planner. The selection is the day where it began and the day it has reached, put in
 * order only when read. Painting, hit testing and tooltips all take their places from gridCell.
 */
#include "platform/calendar/yearplanner.h"

#include "platform/calendar/datemarks.h"
#include "platform/clock.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QToolTip>

namespace platform::calendar {

namespace {

constexpr int kMonths = 12;
constexpr int kDays = 31;

const QStringList kDefaultMonthNames = {QStringLiteral("Ene"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                        QStringLiteral("Abr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                        QStringLiteral("Jul"), QStringLiteral("Ago"), QStringLiteral("Sep"),
                                        QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dic")};
const QColor kWeekendColor(232, 232, 240);

} // namespace

// Nothing is checked or copied here: each call asks the planner again, so a handle for 29 February
// works or not depending on the year shown. The planner must outlive the handle.
YearPlannerCell::YearPlannerCell(YearPlanner *planner, int month, int day)
    : m_planner(planner)
    , m_month(month)
    , m_day(day)
{
}

bool YearPlannerCell::isValid() const
{
    return m_planner->hasDay(m_month, m_day);
}

QString YearPlannerCell::hint() const
{
    const auto *d = m_planner->data(m_month, m_day);
    return d ? d->hint : QString();
}

// No repaint is needed, as hints appear only in tooltips.
void YearPlannerCell::setHint(const QString &hint)
{
    if (auto *d = m_planner->data(m_month, m_day))
        d->hint = hint;
}

// This is the stored colour, which is painted only while ownColor is on.
QColor YearPlannerCell::color() const
{
    const auto *d = m_planner->data(m_month, m_day);
    return d ? d->color : YearPlanner::kDefaultCellColor;
}

void YearPlannerCell::setColor(const QColor &color)
{
    if (auto *d = m_planner->data(m_month, m_day)) {
        d->color = color;
        m_planner->update(m_planner->cellRect(m_month, m_day));
    }
}

bool YearPlannerCell::ownColor() const
{
    const auto *d = m_planner->data(m_month, m_day);
    return d && d->ownColor;
}

// Switching it off brings back the weekend or default colour but keeps the stored one for later.
void YearPlannerCell::setOwnColor(bool on)
{
    if (auto *d = m_planner->data(m_month, m_day)) {
        d->ownColor = on;
        m_planner->update(m_planner->cellRect(m_month, m_day));
    }
}

YearPlanner::YearPlanner(QWidget *parent)
    : QWidget(parent)
    , m_year(Clock::today().year())
    , m_monthNames(kDefaultMonthNames)
    , m_previousYear(new QToolButton(this))
    , m_nextYear(new QToolButton(this))
{
    // Qt then leaves the background alone, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves are needed only during a drag, and those arrive while a button is held.
    setMouseTracking(false);
    m_previousYear->setText(QStringLiteral("‹"));
    m_nextYear->setText(QStringLiteral("›"));
    m_previousYear->setToolTip(QStringLiteral("Año anterior"));
    m_nextYear->setToolTip(QStringLiteral("Año siguiente"));
    for (QToolButton *b : {m_previousYear, m_nextYear}) {
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_previousYear, &QToolButton::clicked, this, [this] { setYear(m_year - 1); });
    connect(m_nextYear, &QToolButton::clicked, this, [this] { setYear(m_year + 1); });
    resize(sizeHint());
}

// The selection holds dates of the old year, so it is dropped together with a running drag. Only
// yearChanged is emitted, and also when the same year is set again.
void YearPlanner::setYear(int year)
{
    if (!QDate(year, 1, 1).isValid())
        return;
    m_year = year;
    m_anchor = m_current = QDate();
    m_dragging = false;
    update();
    Q_EMIT yearChanged(year);
}

bool YearPlanner::hasDay(int month, int day) const
{
    return QDate::isValid(m_year, month, day);
}

YearPlannerCell YearPlanner::cell(int month, int day)
{
    return YearPlannerCell(this, month, day);
}

// The array counts from 0, so 1 March is at [2][0]. The hasDay test keeps the indexes in range and
// gives null for days like 30 February.
YearPlanner::CellData *YearPlanner::data(int month, int day)
{
    return hasDay(month, day) ? &m_cells[month - 1][day - 1] : nullptr;
}

const YearPlanner::CellData *YearPlanner::data(int month, int day) const
{
    return hasDay(month, day) ? &m_cells[month - 1][day - 1] : nullptr;
}

void YearPlanner::clearCells()
{
    for (auto &row : m_cells)
        row.fill(CellData{});
    update();
}

void YearPlanner::setSelectionColor(const QColor &color)
{
    m_selectionColor = color;
    update();
}

void YearPlanner::setTodayCircleColor(const QColor &color)
{
    m_todayCircleColor = color;
    update();
}

void YearPlanner::setTodayTextColor(const QColor &color)
{
    m_todayTextColor = color;
    update();
}

void YearPlanner::setMonthNames(const QStringList &names)
{
    if (names.size() != kMonths)
        return;
    m_monthNames = names;
    // A negative width means not measured; nameColumnWidth measures again at its next call.
    m_namesWidth = -1;
    update();
}

QAbstractButton *YearPlanner::previousYearButton() const
{
    return m_previousYear;
}

QAbstractButton *YearPlanner::nextYearButton() const
{
    return m_nextYear;
}

// A drag may run backwards: from 10 May to 3 May the start is 3 May. Without a selection both
// dates are null, and so is the result.
QDate YearPlanner::selectionStart() const
{
    return qMin(m_anchor, m_current);
}

QDate YearPlanner::selectionEnd() const
{
    return qMax(m_anchor, m_current);
}

// The two days may come in either order, but both must lie in the shown year, or the call changes
// nothing.
void YearPlanner::setSelection(const QDate &start, const QDate &end)
{
    if (!start.isValid() || !end.isValid() || start.year() != m_year || end.year() != m_year)
        return;
    m_anchor = start;
    m_current = end;
    update();
    Q_EMIT selectionChanged();
}

void YearPlanner::clearSelection()
{
    m_anchor = m_current = QDate();
    m_dragging = false;
    update();
    Q_EMIT selectionChanged();
}

YearEvent YearPlanner::selectionEvent() const
{
    if (!hasSelection())
        return YearEvent{};
    const QDate start = selectionStart();
    const QDate end = selectionEnd();
    // Days come before months here: 28 January to 3 February gives 28, 3, 1, 2 and then the two
    // dates.
    return YearEvent{start.day(), end.day(), start.month(), end.month(), start, end};
}

QRect YearPlanner::headerRect() const
{
    return QRect(0, 0, width(), qBound(18, height() / 16, 28));
}

int YearPlanner::nameColumnWidth() const
{
    // Every cell's place depends on it: the names are measured again only when they or the font change.
    if (m_namesWidth < 0) {
        m_namesWidth = 0;
        for (const QString &name : m_monthNames)
            m_namesWidth = qMax(m_namesWidth, fontMetrics().horizontalAdvance(name));
    }
    // Eight pixels of padding around the longest name, and at least a twentieth of the widget's
    // width.
    return qMax(m_namesWidth + 8, width() / 20);
}

QRect YearPlanner::gridRect() const
{
    return QRect(QPoint(0, headerRect().bottom() + 1), QPoint(width() - 1, height() - 1));
}

// Row 0 holds the day numbers and column 0 the month names. A cell ends where the next begins, so
// there are no gaps or overlaps, and the spare pixels are spread out: with 722 pixels for the days
// after a name column of 38, day 1 covers 38 to 60, day 2 starts at 61, and day 4 is 24 wide
// instead of 23.
QRect YearPlanner::gridCell(int row, int column) const
{
    const QRect grid = gridRect();
    const int names = nameColumnWidth();
    const int dayWidth = grid.width() - names;
    const int left = column == 0 ? grid.left() : grid.left() + names + dayWidth * (column - 1) / kDays;
    const int right = column == 0 ? grid.left() + names : grid.left() + names + dayWidth * column / kDays;
    const int top = grid.top() + grid.height() * row / (kMonths + 1);
    const int bottom = grid.top() + grid.height() * (row + 1) / (kMonths + 1);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Checks the table's bounds, not the calendar: 31 February has a rectangle, while month or day 0
// gives an empty one instead of a heading cell.
QRect YearPlanner::cellRect(int month, int day) const
{
    if (month < 1 || month > kMonths || day < 1 || day > kDays)
        return QRect();
    return gridCell(month, day);
}

// Finds the row first, so the days are compared only in the month under the pointer. The names,
// the day numbers and the slots of missing days give an invalid date.
QDate YearPlanner::dateAt(const QPoint &pos) const
{
    for (int month = 1; month <= kMonths; ++month) {
        if (!gridCell(month, 0).united(gridCell(month, kDays)).contains(pos))
            continue;
        for (int day = 1; day <= kDays; ++day) {
            if (gridCell(month, day).contains(pos))
                return hasDay(month, day) ? QDate(m_year, month, day) : QDate();
        }
    }
    return QDate();
}

// Used while dragging: the point is first pulled into the day area, so the selection follows a
// pointer outside the table. A slot past the month's end counts as its last day, so column 31 of
// April gives 30 April.
QDate YearPlanner::nearestDateAt(const QPoint &pos) const
{
    const QRect grid = gridRect();
    const QPoint inside(qBound(grid.left() + nameColumnWidth(), pos.x(), grid.right()),
                        qBound(gridCell(1, 1).top(), pos.y(), grid.bottom()));
    for (int month = 1; month <= kMonths; ++month) {
        for (int day = 1; day <= kDays; ++day) {
            if (gridCell(month, day).contains(inside)) {
                const QDate first(m_year, month, 1);
                return QDate(m_year, month, qMin(day, first.daysInMonth()));
            }
        }
    }
    return QDate();
}

QString YearPlanner::toolTipAt(const QPoint &pos) const
{
    const QDate date = dateAt(pos);
    if (!date.isValid())
        return QString();
    // dateAt returns only days that exist in the shown year, so data cannot be null here.
    return hintToolTip(data(date.month(), date.day())->hint);
}

QSize YearPlanner::sizeHint() const
{
    return QSize(760, 420);
}

QSize YearPlanner::minimumSizeHint() const
{
    return QSize(420, 240);
}

bool YearPlanner::event(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        m_namesWidth = -1;
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = m_cellHints ? toolTipAt(help->pos()) : QString();
        // Without a hint the tooltip still open from another day is closed; the event is handled
        // either way and does not reach QWidget.
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            const QDate date = dateAt(help->pos());
            // The cell's rectangle makes Qt hide the tip once the pointer leaves that day. The
            // last argument is how long the tip stays, not a wait before it shows.
            QToolTip::showText(help->globalPos(), text, this, cellRect(date.month(), date.day()), m_hintDelay);
        }
        return true;
    }
    return QWidget::event(event);
}

// Paints from back to front: background, header, headings, day cells, then the grid lines over the
// fills and the frame last.
void YearPlanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Base));
    const QRect header = headerRect();
    painter.fillRect(header, pal.color(QPalette::Button));

    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(pal.color(QPalette::ButtonText));
    painter.drawText(header, Qt::AlignCenter, QString::number(m_year));

    painter.setPen(pal.color(QPalette::Text));
    for (int day = 1; day <= kDays; ++day)
        painter.drawText(gridCell(0, day), Qt::AlignCenter, QString::number(day));
    for (int month = 1; month <= kMonths; ++month)
        painter.drawText(gridCell(month, 0).adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         m_monthNames[month - 1]);
    painter.setFont(font());

    // Read once, so that all cells of one paint agree on today and on the selection.
    const QDate today = Clock::today();
    const QDate selStart = selectionStart();
    const QDate selEnd = selectionEnd();
    for (int month = 1; month <= kMonths; ++month) {
        for (int day = 1; day <= kDays; ++day) {
            const QRect r = gridCell(month, day);
            if (!hasDay(month, day)) {
                painter.fillRect(r, pal.color(QPalette::Mid));
                // The pattern paints only its strokes, so the plain fill before it supplies the
                // colour between them.
                painter.fillRect(r, QBrush(pal.color(QPalette::Dark), Qt::BDiagPattern));
                continue;
            }
            const QDate date(m_year, month, day);
            const CellData &c = m_cells[month - 1][day - 1];
            // The day's own colour goes before the weekend shade (6 is Saturday, 7 Sunday), and
            // the selection below overrides both.
            QColor fill = c.ownColor ? c.color : (date.dayOfWeek() >= 6 ? kWeekendColor : kDefaultCellColor);
            if (hasSelection() && date >= selStart && date <= selEnd)
                fill = m_selectionColor;
            painter.fillRect(r, fill);
            // Only today's cell shows its number. The save and restore keep the smoothing, pen and
            // brush from leaking into the next cells.
            if (date == today) {
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(m_todayCircleColor, 2));
                painter.setBrush(Qt::NoBrush);
                // The pen is 2 wide and spreads 1 pixel to each side of the outline, so an inset
                // of 1.5 keeps the ring inside its cell.
                painter.drawEllipse(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5));
                painter.setPen(m_todayTextColor);
                painter.drawText(r, Qt::AlignCenter, QString::number(day));
                painter.restore();
            }
        }
    }

    painter.setPen(pal.color(QPalette::Mid));
    const QRect grid = gridRect();
    for (int row = 0; row <= kMonths; ++row) {
        // Lines run along the last pixel row or column of a cell, which is why they must follow
        // the fills.
        const int y = gridCell(row, 0).bottom();
        painter.drawLine(grid.left(), y, grid.right(), y);
    }
    for (int column = 0; column <= kDays; ++column) {
        const int x = gridCell(0, column).right();
        painter.drawLine(x, grid.top(), x, grid.bottom());
    }
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void YearPlanner::resizeEvent(QResizeEvent *event)
{
    const QRect header = headerRect();
    const int side = header.height();
    // Room for five digits, whatever the year, so the buttons stay put when it changes.
    const int yearWidth = fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8;
    const int centre = header.center().x();
    m_previousYear->setGeometry(centre - yearWidth / 2 - side, header.top(), side, side);
    m_nextYear->setGeometry(centre + yearWidth / 2, header.top(), side, side);
    QWidget::resizeEvent(event);
}

void YearPlanner::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QDate date = dateAt(event->position().toPoint());
    if (!date.isValid())
        return;
    // A press starts a selection of one day, announced only on release. A press that hits no day
    // leaves the old selection standing.
    m_anchor = m_current = date;
    m_dragging = true;
    update();
}

void YearPlanner::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    const QDate date = nearestDateAt(event->position().toPoint());
    // Repaints only when another day is reached; the anchor stays where the drag began.
    if (date.isValid() && date != m_current) {
        m_current = date;
        update();
    }
}

void YearPlanner::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return QWidget::mouseReleaseEvent(event);
    // Cleared first, so slots find the drag finished; the whole drag gives one signal.
    m_dragging = false;
    Q_EMIT selectionChanged();
}

void YearPlanner::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    const QDate date = dateAt(event->position().toPoint());
    if (!date.isValid())
        return;
    m_anchor = m_current = date;
    // Qt sends another release after a double click; with the flag off it goes to the base class
    // and emits no further selectionChanged.
    m_dragging = false;
    update();
    Q_EMIT dblClick(selectionEvent());
}

} // namespace platform::calendar
