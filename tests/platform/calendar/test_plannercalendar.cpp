/*
 * Drives the month calendar and the twelve-month group with clicks and events, then reads back
 * marks, selection, signals, the shown month and painted pixels. Behaviour common to both is run
 * in a loop over the makers, so a failure there may come from either kind. Positions come from
 * dayRect, which depends on the months shown, so a test sets the date or start month before asking
 * for one. Tests that click on the calendar's own surface show it first and wait for its window;
 * turning pages and painting are checked on widgets that were not shown.
 */
#include "platform/calendar/plannercalendar.h"
#include "platform/calendar/plannercalendargroup.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <functional>
#include <memory>

using namespace platform;
using namespace platform::calendar;

namespace {

const QDate kToday(2006, 3, 5);

// Stops the clock at noon of kToday before a test body makes its calendar, so the month first
// shown, the today line and its click do not depend on the day the tests run.
class CalendarTest : public ::testing::Test
{
protected:
    void SetUp() override { Clock::stopAt(QDateTime(kToday, QTime(12, 0))); }
};

// Both kinds of calendar share the marks, the selection and the menu; each case runs on both.
const std::function<std::unique_ptr<MarkedCalendar>()> kMakers[] = {
    [] { return std::make_unique<PlannerCalendar>(); },
    [] { return std::make_unique<PlannerCalendarGroup>(); },
};

// The middle of a marker, clear of the day number of a one-digit day.
QColor markerPixel(const QImage &image, const QRect &cell)
{
    // The radius follows the shorter side of the cell, less a pixel at each end. In a cell of 29
    // by 20 it is (20 - 2) / 2 = 9, and the pixel read lies 7 to the left of the centre, still
    // inside a circle or a square.
    const int radius = (qMin(cell.width(), cell.height()) - 2) / 2;
    return image.pixelColor(cell.center().x() - radius + 2, cell.center().y());
}

} // namespace

TEST_F(CalendarTest, MarksTakeTheColourAndShapeOfTheMomentAndAreFoundByDay)
{
    for (const auto &make : kMakers) {
        auto cal = make();
        EXPECT_EQ(cal->eventMarkerColor(), QColor(Qt::yellow));
        EXPECT_EQ(cal->eventMarkerShape(), MarkerShape::Circle);
        EXPECT_EQ(cal->findMark(QDate(2006, 3, 10)), -1);
        EXPECT_EQ(cal->addMark(QDate(2006, 3, 10), QStringLiteral("Dentista")), 0);
        // The new colour and shape count only for marks added from here on. Mark 0 took its own
        // copy when it was added, so it must stay a yellow circle below.
        cal->setEventMarkerColor(Qt::green);
        cal->setEventMarkerShape(MarkerShape::Square);
        EXPECT_EQ(cal->addMark(QDate(2006, 4, 1), QStringLiteral("Cena")), 1);

        EXPECT_EQ(cal->mark(0).color, QColor(Qt::yellow));
        EXPECT_EQ(cal->mark(0).shape, MarkerShape::Circle);
        EXPECT_EQ(cal->mark(1).color, QColor(Qt::green));
        EXPECT_EQ(cal->mark(1).shape, MarkerShape::Square);
        EXPECT_EQ(cal->markCount(), 2);
        EXPECT_EQ(cal->markDate(1), QDate(2006, 4, 1));
        EXPECT_EQ(cal->findMark(QDate(2006, 4, 1)), 1);
        EXPECT_EQ(cal->findMark(QDate(2005, 4, 1)), -1);

        // A second entry for a day is added by reading the hint, appending a line end and the
        // text, and writing it back; setMarkHint replaces the whole hint.
        cal->setMarkHint(0, cal->markHint(0) + QStringLiteral("\n\rCena"));
        EXPECT_EQ(cal->markHint(0), QStringLiteral("Dentista\n\rCena"));
        // No date was set, so the calendar shows the month of the stopped clock and 10 March has a
        // place to point at.
        EXPECT_EQ(cal->toolTipAt(cal->dayRect(QDate(2006, 3, 10)).center()),
                  QStringLiteral("<p style='white-space:pre'>Dentista\nCena</p>"));
        EXPECT_EQ(cal->toolTipAt(cal->dayRect(QDate(2006, 3, 11)).center()), QString());

        cal->clearMarks();
        EXPECT_EQ(cal->markCount(), 0);
        EXPECT_EQ(cal->findMark(QDate(2006, 3, 10)), -1);
    }
}

TEST_F(CalendarTest, OnlyTheUsersChoiceOfADayIsAnnounced)
{
    for (const auto &make : kMakers) {
        auto cal = make();
        cal->show();
        // The clicks below need a window that is really on the screen, so the test stops here if
        // it does not appear.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(cal.get()));
        QSignalSpy selected(cal.get(), &MarkedCalendar::daySelected);

        // Selecting from code changes the date but stays silent, so code that follows the signal
        // is not called back by its own setDate.
        cal->setDate(QDate(2006, 3, 20));
        EXPECT_EQ(cal->date(), QDate(2006, 3, 20));
        EXPECT_EQ(selected.count(), 0);

        const QRect day = cal->dayRect(QDate(2006, 3, 14));
        ASSERT_TRUE(day.isValid());
        QTest::mouseClick(cal.get(), Qt::LeftButton, {}, day.center());
        ASSERT_EQ(selected.count(), 1);
        // Taking the signal out of the spy empties it, so the final count of 0 covers just the two
        // clicks that follow.
        EXPECT_EQ(selected.takeFirst().at(0).toDate(), QDate(2006, 3, 14));
        EXPECT_EQ(cal->date(), QDate(2006, 3, 14));

        // Right of the last Friday of March 2006 lies no day.
        const QRect lastDay = cal->dayRect(QDate(2006, 3, 31));
        // One cell width to the right of a Friday is the Saturday column, where 1 April would
        // stand. A click there, or with the right button on a real day, must select nothing.
        const QRect afterLastDay = lastDay.translated(lastDay.width(), 0);
        QTest::mouseClick(cal.get(), Qt::LeftButton, {}, afterLastDay.center());
        QTest::mouseClick(cal.get(), Qt::RightButton, {}, day.center());
        EXPECT_EQ(selected.count(), 0);
    }
}

TEST_F(CalendarTest, PointerOverAMarkedDayShowsItsHintWhenHintsAreOn)
{
    for (const bool hints : {true, false}) {
        for (const auto &make : kMakers) {
            auto cal = make();
            cal->setEventHints(hints);
            cal->addMark(QDate(2006, 3, 7), QStringLiteral("Dentista\n\rCena"));
            cal->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(cal.get()));
            const QPoint at = cal->dayRect(QDate(2006, 3, 7)).center();
            // The help event is what Qt sends when the pointer rests. Sending it directly skips
            // the wait, and it needs the same point both in the widget's and in screen
            // coordinates.
            QHelpEvent help(QEvent::ToolTip, at, cal->mapToGlobal(at));
            QApplication::sendEvent(cal.get(), &help);
            if (hints) {
                QTRY_VERIFY(QToolTip::isVisible());
                EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("Dentista\nCena")));
            } else {
                EXPECT_FALSE(QToolTip::isVisible());
            }
            // The tool tip is shared by the whole application. It must be gone before the next
            // round, or a round with hints off would find the tip of an earlier one.
            QToolTip::hideText();
            QTRY_VERIFY(!QToolTip::isVisible());
        }
    }
}

TEST_F(CalendarTest, RightClickOpensTheGivenMenu)
{
    PlannerCalendar cal;
    QMenu menu;
    menu.addAction(QStringLiteral("&Mostrar"));
    cal.setPopupMenu(&menu);
    cal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cal));
    QSignalSpy clicked(&cal, &MarkedCalendar::rightClicked);
    const QPoint at = cal.dayRect(QDate(2006, 3, 14)).center();
    // The menu hangs on the context menu event, not on a press of the right button, so that event
    // is built by hand.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, cal.mapToGlobal(at));
    QApplication::sendEvent(&cal, &event);
    EXPECT_EQ(clicked.count(), 1);
    // The signal has arrived by the time sendEvent returns, but the menu may appear later and is
    // therefore polled for.
    QTRY_VERIFY(menu.isVisible());
    menu.close();
}

TEST_F(CalendarTest, MonthCalendarTurnsMonthsAndYears)
{
    // January is the start of each case because going back one month must then also change the
    // year: from 1/2006 to 12/2005.
    const struct
    {
        NavButton button;
        const char *hint;
        int year;
        int month;
    } cases[] = {
        {NavButton::PreviousYear, "Año anterior", 2005, 1},
        {NavButton::PreviousMonth, "Mes anterior", 2005, 12},
        {NavButton::NextMonth, "Siguente Mes", 2006, 2},
        {NavButton::NextYear, "Siguente Año", 2007, 1},
    };
    PlannerCalendar cal;
    QSignalSpy selected(&cal, &MarkedCalendar::daySelected);
    for (const auto &c : cases) {
        cal.setNavigationHint(c.button, QString::fromUtf8(c.hint));
        // From the second round on this day is already the selected one, while the page was left
        // elsewhere by the last click. Setting the same date again must still turn back to January
        // 2006.
        cal.setDate(QDate(2006, 1, 15));
        EXPECT_EQ(cal.shownYear(), 2006);
        cal.navigationButton(c.button)->click();
        EXPECT_EQ(cal.shownYear(), c.year) << c.hint;
        EXPECT_EQ(cal.shownMonth(), c.month) << c.hint;
        EXPECT_EQ(cal.navigationHint(c.button), QString::fromUtf8(c.hint));
        // The navigation hint doubles as the tool tip of its button.
        EXPECT_EQ(cal.navigationButton(c.button)->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(cal.date(), QDate(2006, 1, 15)) << "turning pages keeps the selected day";
    }
    // Neither setDate nor turning pages counts as the user's choice of a day.
    EXPECT_EQ(selected.count(), 0);
    // A day of another month selected from code turns the calendar to it.
    cal.setDate(QDate(2004, 7, 1));
    EXPECT_EQ(cal.shownYear(), 2004);
    EXPECT_EQ(cal.shownMonth(), 7);
    // 30 June is the day before the first one shown, yet it has no place: the month calendar gives
    // rectangles to days of its own month only.
    EXPECT_FALSE(cal.dayRect(QDate(2004, 6, 30)).isValid());
}

TEST_F(CalendarTest, TodayLineShowsAndSelectsToday)
{
    PlannerCalendar cal;
    EXPECT_EQ(cal.todayLine(), QStringLiteral("Hoy 05/03/2006"));
    // Moves the page away to February 2001, so the click on the today line has to bring back both
    // the date and the month.
    cal.setDate(QDate(2001, 2, 3));
    cal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cal));
    QSignalSpy selected(&cal, &MarkedCalendar::daySelected);
    QTest::mouseClick(&cal, Qt::LeftButton, {}, cal.todayRect().center());
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.first().at(0).toDate(), kToday);
    EXPECT_EQ(cal.shownYear(), 2006);
    EXPECT_EQ(cal.shownMonth(), 3);

    // Upper and lower case mean the same. A single d or m has no leading zero and a double one
    // has, yy gives two digits of the year and four give all of it, so d/m/yy turns 5 March 2006
    // into 5/3/06. Other characters are copied.
    const struct
    {
        const char *format;
        QDate date;
        const char *text;
    } cases[] = {
        {"DD/mm/YYYY", QDate(2006, 3, 5), "05/03/2006"},
        {"d/m/yy", QDate(2006, 3, 5), "5/3/06"},
        {"dd-MM-yyyy", QDate(1999, 12, 31), "31-12-1999"},
        {"YYYY.MM.DD (x)", QDate(2010, 1, 2), "2010.01.02 (x)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatTodayDate(QString::fromUtf8(c.format), c.date), QString::fromUtf8(c.text)) << c.format;
}

TEST_F(CalendarTest, GroupShowsTwelveMonthsFromItsFirstMonth)
{
    PlannerCalendarGroup group;
    // Starting at March 2006, the twelve months end with February 2007. The checks take the days
    // on both sides of each end.
    group.setStartYear(2006);
    group.setStartMonth(3);
    EXPECT_EQ(group.shownYear(), 2006);
    EXPECT_FALSE(group.dayRect(QDate(2006, 2, 28)).isValid());
    EXPECT_TRUE(group.dayRect(QDate(2006, 3, 1)).isValid());
    EXPECT_TRUE(group.dayRect(QDate(2007, 2, 28)).isValid());
    EXPECT_FALSE(group.dayRect(QDate(2007, 3, 1)).isValid());
    // Every shown day has its own place, inside the widget.
    for (QDate d(2006, 3, 1); d < QDate(2007, 3, 1); d = d.addDays(1)) {
        const QRect r = group.dayRect(d);
        ASSERT_TRUE(group.rect().contains(r)) << d.toString().toStdString();
        // Going from day to rectangle and back to the same day shows that no two of the 365 days
        // share a centre.
        ASSERT_EQ(group.dateAt(r.center()), d);
    }

    const struct
    {
        NavButton button;
        int year;
        int month;
    } cases[] = {
        {NavButton::PreviousYear, 2005, 3},
        {NavButton::PreviousMonth, 2006, 2},
        {NavButton::NextMonth, 2006, 4},
        {NavButton::NextYear, 2007, 3},
    };
    for (const auto &c : cases) {
        // The start is set anew for each case, since the click before it moved the group.
        group.setStartYear(2006);
        group.setStartMonth(3);
        group.navigationButton(c.button)->click();
        EXPECT_EQ(group.startYear(), c.year);
        EXPECT_EQ(group.startMonth(), c.month);
    }
}

TEST_F(CalendarTest, CalendarsPaintTheirMarks)
{
    for (const auto &make : kMakers) {
        auto cal = make();
        // Keeps the selected day away from the 7th and 8th, whose pixels are compared below.
        cal->setDate(QDate(2006, 3, 20));
        cal->addMark(QDate(2006, 3, 7), QStringLiteral("Dentista"));
        // Grabbing draws the widget into a pixmap without showing it. The sizes and the pixel
        // positions agree only at a device pixel ratio of 1.
        const QImage image = cal->grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), cal->size());
        EXPECT_EQ(markerPixel(image, cal->dayRect(QDate(2006, 3, 7))), QColor(Qt::yellow));
        // The unmarked neighbour is the control: its pixel at the same spot must not be yellow.
        EXPECT_NE(markerPixel(image, cal->dayRect(QDate(2006, 3, 8))), QColor(Qt::yellow));
    }
    EXPECT_EQ(PlannerCalendar().size(), QSize(209, 185));
}
