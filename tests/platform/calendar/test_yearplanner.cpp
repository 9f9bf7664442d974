/*
 * Tests the planner that lays out a year as twelve months by 31 days: its cells, year buttons,
 * selection, mouse handling and painting. Cells are reached by month and day alone, so their
 * content stays when the year changes, while the year decides which of them exist. Mouse positions
 * come from cellRect, which also answers for places such as 31 April, and dateAt then tells
 * whether a day is there. Tests that use the mouse call show first; the others work on the planner
 * unshown.
 */
#include "platform/calendar/yearplanner.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace platform;
using namespace platform::calendar;

namespace {

const QDate kToday(2006, 3, 5);
const QColor kLime(0, 255, 0);

// GoogleTest makes a new fixture for each test, so the planner starts with empty cells and no
// selection, and the clock is stopped before the test body runs.
class YearPlannerTest : public ::testing::Test
{
protected:
    void SetUp() override { Clock::stopAt(QDateTime(kToday, QTime(12, 0))); }

    // A planner on the screen, so the mouse reaches it as it would the user's.
    void show()
    {
        planner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&planner));
    }

    YearPlanner planner;
};

} // namespace

TEST_F(YearPlannerTest, SettingTheYearAlwaysAnnouncesItAndKeepsTheCells)
{
    EXPECT_EQ(planner.year(), 2006);
    // Filled while the year is 2006 and read back under 2007 below: the hint and the flag belong
    // to the month and day, not to a date.
    planner.cell(3, 10).setHint(QStringLiteral("Dentista\n\r"));
    planner.cell(3, 10).setOwnColor(true);
    planner.setSelection(QDate(2006, 3, 1), QDate(2006, 3, 3));
    QSignalSpy changed(&planner, &YearPlanner::yearChanged);

    planner.setYear(2007);
    // The same year once more is announced again, hence two signals.
    planner.setYear(2007);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2007);
    EXPECT_EQ(planner.year(), 2007);
    EXPECT_EQ(planner.cell(3, 10).hint(), QStringLiteral("Dentista\n\r"));
    EXPECT_TRUE(planner.cell(3, 10).ownColor());
    // Unlike the cells, the selection is made of real dates, and it is dropped when the year
    // changes.
    EXPECT_FALSE(planner.hasSelection());

    planner.nextYearButton()->click();
    EXPECT_EQ(planner.year(), 2008);
    planner.previousYearButton()->click();
    planner.previousYearButton()->click();
    EXPECT_EQ(planner.year(), 2006);
    // Two calls of setYear and three clicks on the buttons make five announcements.
    EXPECT_EQ(changed.count(), 5);
}

TEST_F(YearPlannerTest, CellsHoldHintColourAndFlagUntilCleared)
{
    // The cell is a handle into the planner: what is written through it is read back below through
    // a fresh planner.cell(12, 31).
    YearPlannerCell cell = planner.cell(12, 31);
    ASSERT_TRUE(cell.isValid());
    EXPECT_EQ(cell.hint(), QString());
    EXPECT_EQ(cell.color(), YearPlanner::kDefaultCellColor);
    EXPECT_FALSE(cell.ownColor());
    // Entries are appended with a line end after each. The one after the last entry gives no empty
    // line in the tool tip.
    cell.setHint(cell.hint() + QStringLiteral("Cena\n\r"));
    cell.setHint(cell.hint() + QStringLiteral("Fiesta\n\r"));
    cell.setColor(kLime);
    cell.setOwnColor(true);
    EXPECT_EQ(planner.cell(12, 31).hint(), QStringLiteral("Cena\n\rFiesta\n\r"));
    EXPECT_EQ(planner.cell(12, 31).color(), kLime);
    EXPECT_TRUE(planner.cell(12, 31).ownColor());
    EXPECT_EQ(planner.cell(12, 30).hint(), QString());
    EXPECT_EQ(planner.toolTipAt(planner.cellRect(12, 31).center()),
              QStringLiteral("<p style='white-space:pre'>Cena\nFiesta</p>"));
    EXPECT_EQ(planner.hintDelay(), 10000);

    planner.clearCells();
    // Clearing brings back the default colour and the unset flag as well as the empty hint.
    EXPECT_EQ(planner.cell(12, 31).hint(), QString());
    EXPECT_EQ(planner.cell(12, 31).color(), YearPlanner::kDefaultCellColor);
    EXPECT_FALSE(planner.cell(12, 31).ownColor());
    EXPECT_EQ(planner.toolTipAt(planner.cellRect(12, 31).center()), QString());
}

TEST_F(YearPlannerTest, PointerOverACellShowsItsHint)
{
    show();
    planner.cell(3, 10).setHint(QStringLiteral("Dentista\n\rCena\n\r"));
    for (const bool hints : {true, false}) {
        // Switching hints off leaves the text in the cell and only keeps the tip from showing.
        planner.setCellHints(hints);
        const QPoint at = planner.cellRect(3, 10).center();
        QHelpEvent help(QEvent::ToolTip, at, planner.mapToGlobal(at));
        QApplication::sendEvent(&planner, &help);
        if (hints) {
            QTRY_VERIFY(QToolTip::isVisible());
            EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("Dentista\nCena")));
        } else {
            EXPECT_FALSE(QToolTip::isVisible());
        }
        // The tip must be gone before the round with hints off, which checks that none is visible.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
    }
}

TEST_F(YearPlannerTest, DaysTheMonthLacksHaveNoCell)
{
    const struct
    {
        int year;
        int month;
        int day;
        bool valid;
    } cases[] = {
        {2006, 4, 30, true}, {2006, 4, 31, false}, {2006, 2, 28, true}, {2006, 2, 29, false},
        {2008, 2, 29, true}, {2006, 0, 1, false},  {2006, 13, 1, false}, {2006, 1, 0, false},
        {2006, 1, 32, false},
    };
    for (const auto &c : cases) {
        // The year comes first because it decides whether the day exists: 29 February has a cell
        // in 2008 and none in 2006.
        planner.setYear(c.year);
        YearPlannerCell cell = planner.cell(c.month, c.day);
        EXPECT_EQ(cell.isValid(), c.valid) << c.year << "-" << c.month << "-" << c.day;
        // Writing through a cell that is not valid does nothing, so callers need no check first.
        // Reading it afterwards gives an empty hint and an unset flag.
        cell.setHint(QStringLiteral("x"));
        cell.setOwnColor(true);
        EXPECT_EQ(planner.cell(c.month, c.day).hint().isEmpty(), !c.valid);
        EXPECT_EQ(planner.cell(c.month, c.day).ownColor(), c.valid);
        // Only places inside the 12 by 31 layout are asked for a rectangle. A missing day such as
        // 31 April has one, but no date is found there.
        if (c.month >= 1 && c.month <= 12 && c.day >= 1 && c.day <= 31) {
            EXPECT_EQ(planner.dateAt(planner.cellRect(c.month, c.day).center()).isValid(), c.valid);
        }
        // Cells outlive the change of year, so what this case wrote is removed before the next.
        planner.clearCells();
    }
}

TEST_F(YearPlannerTest, DoubleClickHandsOutThatDay)
{
    show();
    QSignalSpy clicked(&planner, &YearPlanner::dblClick);
    // With 2 to 9 January selected, the event must still carry the day under the pointer and not
    // the selection.
    planner.setSelection(QDate(2006, 1, 2), QDate(2006, 1, 9));
    QTest::mouseDClick(&planner, Qt::LeftButton, {}, planner.cellRect(3, 10).center());
    ASSERT_EQ(clicked.count(), 1);
    const auto event = clicked.first().at(0).value<YearEvent>();
    EXPECT_EQ(event.StartDate, QDate(2006, 3, 10));
    EXPECT_EQ(event.EndDate, QDate(2006, 3, 10));
    // StDays and EnDays are days of the month, here 10, not a length in days.
    EXPECT_EQ(event.StDays, 10);
    EXPECT_EQ(event.EnDays, 10);
    EXPECT_EQ(event.StMonth, 3);
    EXPECT_EQ(event.EnMonth, 3);

    // A day the month lacks is no day to hand out.
    QTest::mouseDClick(&planner, Qt::LeftButton, {}, planner.cellRect(4, 31).center());
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(YearPlannerTest, DraggingSelectsARunOfDays)
{
    show();
    QSignalSpy changed(&planner, &YearPlanner::selectionChanged);
    // Dragged backwards, and ending on 31 April, which the month lacks: the run ends on its last day.
    QTest::mousePress(&planner, Qt::LeftButton, {}, planner.cellRect(5, 2).center());
    const QPoint end = planner.cellRect(4, 31).center();
    // The move names no button as changed but the left one as held down, which marks it as part of
    // a drag.
    QMouseEvent move(QEvent::MouseMove, end, planner.mapToGlobal(end), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&planner, &move);
    QTest::mouseRelease(&planner, Qt::LeftButton, {}, end);
    // Press, move and release together announce one change.
    EXPECT_EQ(changed.count(), 1);
    const YearEvent event = planner.selectionEvent();
    // The ends are put in date order: the drag began on 2 May, yet the run starts on 30 April.
    EXPECT_EQ(event.StartDate, QDate(2006, 4, 30));
    EXPECT_EQ(event.EndDate, QDate(2006, 5, 2));
    EXPECT_EQ(event.StMonth, 4);
    EXPECT_EQ(event.EnMonth, 5);
    EXPECT_EQ(event.StDays, 30);
    EXPECT_EQ(event.EnDays, 2);
}

TEST_F(YearPlannerTest, PaintsCellsSelectionAndMissingDays)
{
    planner.cell(3, 10).setColor(kLime);
    planner.cell(3, 10).setOwnColor(true);
    planner.cell(3, 11).setColor(kLime); // without its flag the cell keeps the planner's colour
    planner.setSelection(QDate(2006, 6, 1), QDate(2006, 6, 2));
    const QImage image = planner.grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), planner.size());
    // Reads the pixel at the centre of a cell, so this spot must show the cell's fill and the
    // image must have the widget's own scale.
    const auto at = [&](int month, int day) { return image.pixelColor(planner.cellRect(month, day).center()); };
    EXPECT_EQ(at(3, 10), kLime);
    EXPECT_EQ(at(3, 14), YearPlanner::kDefaultCellColor); // a Tuesday
    EXPECT_NE(at(3, 11), kLime);
    EXPECT_EQ(at(6, 1), QColor(Qt::magenta));
    EXPECT_EQ(at(6, 2), QColor(Qt::magenta));
    // 3 June is the first day after the selection, which includes both of its ends and nothing
    // more.
    EXPECT_NE(at(6, 3), QColor(Qt::magenta));
    EXPECT_NE(at(4, 31), YearPlanner::kDefaultCellColor);
    // 30 April 2006 is a Sunday, so the missing 31st must look different from that day too, not
    // only from the default colour.
    EXPECT_NE(at(4, 31), at(4, 30));
}
