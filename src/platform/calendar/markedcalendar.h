#pragma once

#include "platform/calendar/datemarks.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <array>

class QAbstractButton;
class QMenu;
class QPainter;
class QToolButton;

namespace platform::calendar {

enum class NavButton { PreviousYear, PreviousMonth, NextMonth, NextYear };

// What a month calendar and a group of them have in common: the marked days with their hints, the
// selected day, the names of weekdays and months, the four navigation buttons and the right-click menu.
// A selection made from code is silent; a day the user picks is announced by daySelected.
class MarkedCalendar : public QWidget
{
    Q_OBJECT
public:
    // The marks. A new mark takes the calendar's marker colour and shape as they are at that moment.
    void clearMarks();
    int findMark(const QDate &date) const;
    int addMark(const QDate &date, const QString &hint);
    int markCount() const { return m_marks.count(); }
    DateMark mark(int pos) const { return m_marks.at(pos); }
    QDate markDate(int pos) const { return m_marks.at(pos).date; }
    QString markHint(int pos) const { return m_marks.hint(pos); }
    void setMarkHint(int pos, const QString &hint);

    QColor eventMarkerColor() const { return m_markerColor; }
    void setEventMarkerColor(const QColor &color) { m_markerColor = color; }
    MarkerShape eventMarkerShape() const { return m_markerShape; }
    void setEventMarkerShape(MarkerShape shape) { m_markerShape = shape; }
    // Tooltips with the hint of the marked day under the pointer.
    bool eventHints() const { return m_eventHints; }
    void setEventHints(bool on) { m_eventHints = on; }
    // The text colour of a marked day.
    QColor eventDayColor() const { return m_eventDayColor; }
    void setEventDayColor(const QColor &color);

    // Seven names, Monday first; twelve month names, January first. Lists of another length are ignored.
    QStringList weekdayNames() const { return m_weekdayNames; }
    void setWeekdayNames(const QStringList &names);
    QStringList monthNames() const { return m_monthNames; }
    void setMonthNames(const QStringList &names);

    QDate date() const { return m_date; }
    // Selects a day without announcing it.
    void setDate(const QDate &date);

    QString navigationHint(NavButton button) const;
    void setNavigationHint(NavButton button, const QString &hint);
    QAbstractButton *navigationButton(NavButton button) const;

    // The menu opened by a right click on the calendar (none by default); rightClicked comes first.
    QMenu *popupMenu() const;
    void setPopupMenu(QMenu *menu);

    // Where the shown days are, in widget coordinates; an invalid date or rectangle when nothing is there.
    QDate dateAt(const QPoint &pos) const;
    QRect dayRect(const QDate &date) const;
    // The tooltip for that point: the hint of the marked day there, or empty.
    QString toolTipAt(const QPoint &pos) const;

Q_SIGNALS:
    void daySelected(const QDate &date);
    void rightClicked(const QPoint &globalPos);

protected:
    struct ShownMonth
    {
        int year = 0;
        int month = 0;
        // The weekday row and six week rows below it.
        QRect grid;
    };

    explicit MarkedCalendar(QWidget *parent = nullptr);

    virtual QList<ShownMonth> shownMonths() const = 0;
    // Moves the view by whole months, back when negative.
    virtual void navigate(int months) = 0;
    // Brings a day selected from code into view; the group leaves its view alone.
    virtual void showDate(const QDate &date);

    // Places the buttons at both ends of the header; the title goes in the room left between them.
    void layoutNavigation(const QRect &header);
    static QRect titleBetweenButtons(const QRect &header);
    // The widget's background, its header band and the title between the buttons, in bold.
    void paintHeader(QPainter &painter, const QRect &header, const QString &title) const;
    void paintMonthGrid(QPainter &painter, const ShownMonth &shown) const;
    QString monthTitle(int year, int month) const;
    // A day the user picked: selected, brought into view, announced.
    void selectByUser(const QDate &date);

    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QToolButton *&button(NavButton which) { return m_buttons[size_t(which)]; }
    QToolButton *button(NavButton which) const { return m_buttons[size_t(which)]; }

    DateMarks m_marks;
    QColor m_markerColor = Qt::yellow;
    MarkerShape m_markerShape = MarkerShape::Circle;
    bool m_eventHints = true;
    QColor m_eventDayColor = Qt::black;
    QStringList m_weekdayNames;
    QStringList m_monthNames;
    QDate m_date;
    std::array<QToolButton *, 4> m_buttons{};
    QPointer<QMenu> m_popupMenu;
};

} // namespace platform::calendar
