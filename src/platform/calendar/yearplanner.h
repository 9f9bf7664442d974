#pragma once

#include <QColor>
#include <QDate>
#include <QMetaType>
#include <QStringList>
#include <QWidget>

#include <array>

class QAbstractButton;
class QToolButton;

namespace platform::calendar {

// The selection handed out by a double click: first and last day and month, and the same as dates.
struct YearEvent
{
    int StDays = 0;
    int EnDays = 0;
    int StMonth = 0;
    int EnMonth = 0;
    QDate StartDate;
    QDate EndDate;
};

class YearPlanner;

// A handle on the cell of one month and day. The handle of a day the planner's year lacks (31 April,
// 29 February of a common year) is invalid: it reads as an empty cell and ignores every change.
class YearPlannerCell
{
public:
    bool isValid() const;
    int month() const { return m_month; }
    int day() const { return m_day; }

    QString hint() const;
    void setHint(const QString &hint);
    QColor color() const;
    void setColor(const QColor &color);
    // When set, the cell is painted in its own colour instead of the planner's.
    bool ownColor() const;
    void setOwnColor(bool on);

private:
    friend class YearPlanner;
    YearPlannerCell(YearPlanner *planner, int month, int day);

    YearPlanner *m_planner;
    int m_month;
    int m_day;
};

// A whole year at a glance: a row per month, a column per day number. Cells carry a hint (a tooltip),
// a colour and an own-colour flag; the mouse selects a run of days, a double click hands a day out.
class YearPlanner : public QWidget
{
    Q_OBJECT
public:
    static inline const QColor kDefaultCellColor = Qt::white;

    explicit YearPlanner(QWidget *parent = nullptr);

    int year() const { return m_year; }
    // Announces the year on every call, also when it does not change: whoever listens rebuilds from it.
    // The cells are kept; the selection is dropped.
    void setYear(int year);

    bool hasDay(int month, int day) const;
    YearPlannerCell cell(int month, int day);
    // Empties every hint and gives every cell back the default colour without its own-colour flag.
    void clearCells();

    bool cellHints() const { return m_cellHints; }
    void setCellHints(bool on) { m_cellHints = on; }
    // How long a cell's tooltip stays, in milliseconds.
    int hintDelay() const { return m_hintDelay; }
    void setHintDelay(int milliseconds) { m_hintDelay = milliseconds; }
    QColor selectionColor() const { return m_selectionColor; }
    void setSelectionColor(const QColor &color);
    QColor todayCircleColor() const { return m_todayCircleColor; }
    void setTodayCircleColor(const QColor &color);
    QColor todayTextColor() const { return m_todayTextColor; }
    void setTodayTextColor(const QColor &color);
    // Twelve names, January first; a list of another length is ignored.
    QStringList monthNames() const { return m_monthNames; }
    void setMonthNames(const QStringList &names);

    QAbstractButton *previousYearButton() const;
    QAbstractButton *nextYearButton() const;

    // The selection runs from its first to its last day, both included; empty without a selection.
    bool hasSelection() const { return m_anchor.isValid(); }
    QDate selectionStart() const;
    QDate selectionEnd() const;
    void setSelection(const QDate &start, const QDate &end);
    void clearSelection();
    YearEvent selectionEvent() const;

    // Widget coordinates of a day's cell (also of a day the month lacks, drawn as none), and back.
    QRect cellRect(int month, int day) const;
    QDate dateAt(const QPoint &pos) const;
    QString toolTipAt(const QPoint &pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void yearChanged(int year);
    void selectionChanged();
    void dblClick(const platform::calendar::YearEvent &event);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    friend class YearPlannerCell;
    struct CellData
    {
        QString hint;
        QColor color = kDefaultCellColor;
        bool ownColor = false;
    };

    CellData *data(int month, int day);
    const CellData *data(int month, int day) const;
    QRect headerRect() const;
    QRect gridRect() const;
    int nameColumnWidth() const;
    // Row 0 holds the day numbers, rows 1 to 12 the months; column 0 the month names, 1 to 31 the days.
    QRect gridCell(int row, int column) const;
    // The day under a point, moved back to the month's last day when the row runs past it.
    QDate nearestDateAt(const QPoint &pos) const;

    int m_year;
    std::array<std::array<CellData, 31>, 12> m_cells;
    bool m_cellHints = true;
    int m_hintDelay = 10000;
    QColor m_selectionColor = Qt::magenta;
    QColor m_todayCircleColor = Qt::red;
    QColor m_todayTextColor = QColor(0, 0, 128);
    QStringList m_monthNames;
    mutable int m_namesWidth = -1; // the widest month name, -1 until measured
    QDate m_anchor;
    QDate m_current;
    bool m_dragging = false;
    QToolButton *m_previousYear;
    QToolButton *m_nextYear;
};

} // namespace platform::calendar

Q_DECLARE_METATYPE(platform::calendar::YearEvent)
