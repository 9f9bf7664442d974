/*
 * Tests a table whose row 0 holds titles: dragging rows by their handles, which row is current,
 * what is reported on a move, and how cells are styled. Row handles belong to the vertical header,
 * so drags and handle clicks go to its viewport, while cell clicks go to the grid's. The title row
 * must stay on top and never become current, whichever way it is approached.
 */
#include "platform/grid.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A shown grid of a title row and three rows, with the row handles the agenda's grid has.
struct ShownGrid
{
    // Column 0 gets the row's own number as text, so a row can still be recognised after it has
    // been moved. The grid must be on the screen before handles have usable positions.
    ShownGrid()
    {
        grid.setRowsMovable(true);
        for (int r = 0; r < 4; ++r)
            grid.setCell(0, r, r == 0 ? QStringLiteral("Nº") : QString::number(r));
        grid.resize(200, 200);
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    // The middle of a row's handle, in coordinates of the header's viewport. The row is the
    // logical one, so it is found wherever it has been dragged.
    QPoint handle(int row) const
    {
        const QHeaderView *h = grid.verticalHeader();
        return {h->width() / 2, h->sectionViewportPosition(row) + h->sectionSize(row) / 2};
    }
    // Grabs row `from` by its handle and lets it go on the top edge of row `to`: before it.
    void drag(int from, int to)
    {
        QWidget *port = grid.verticalHeader()->viewport();
        const QPoint drop(handle(to).x(), grid.verticalHeader()->sectionViewportPosition(to) + 1);
        QTest::mousePress(port, Qt::LeftButton, {}, handle(from));
        QTest::mouseMove(port, drop);
        QTest::mouseRelease(port, Qt::LeftButton, {}, drop);
    }
    // Dragging moves the header's sections and leaves the cells where they are stored, so the
    // order seen is read by turning each visual position into its logical row.
    QStringList shownOrder() const
    {
        QStringList order;
        for (int v = 0; v < grid.rowTotal(); ++v)
            order << grid.cell(0, grid.verticalHeader()->logicalIndex(v));
        return order;
    }
    platform::StringGrid grid{2};
};

} // namespace

TEST(StringGrid, RowsDragByTheirHandleButNeverPastTheTitleRow)
{
    ShownGrid g;
    g.drag(3, 1);
    EXPECT_EQ(g.shownOrder(), (QStringList{"Nº", "3", "1", "2"})) << "a row moves by its handle";
    // The drags build on each other: 3 already stands first, and neither of the next two may
    // change that order.
    g.drag(0, 2);
    EXPECT_EQ(g.shownOrder(), (QStringList{"Nº", "3", "1", "2"})) << "the title row stays on top";
    g.drag(2, 0);
    EXPECT_EQ(g.shownOrder(), (QStringList{"Nº", "3", "1", "2"})) << "no row goes above the titles";
}

TEST(StringGrid, TheTitleRowIsNeverCurrent)
{
    ShownGrid g;
    QSignalSpy chosen(&g.grid, &platform::StringGrid::cellChosen);
    g.grid.setCurrentCell(1, 0);
    // From row 1 the key would lead to the titles, so the current row has to stay.
    QTest::keyClick(&g.grid, Qt::Key_Up);
    EXPECT_EQ(g.grid.currentRow(), 1);
    QTest::mouseClick(g.grid.verticalHeader()->viewport(), Qt::LeftButton, {}, g.handle(0));
    EXPECT_EQ(g.grid.currentRow(), 1);
    EXPECT_TRUE(chosen.isEmpty());
    g.grid.forgetCurrentRow();
    EXPECT_EQ(g.grid.currentRow(), -1);
    EXPECT_TRUE(g.grid.selectedItems().isEmpty());
}

TEST(StringGrid, EveryWayToARowReportsItOnce)
{
    ShownGrid g;
    QSignalSpy pressed(&g.grid, &platform::StringGrid::cellChosen);
    QSignalSpy moved(&g.grid, &platform::StringGrid::currentRowMoved);
    // A press on a cell emits cellChosen with the row as its second argument, and currentRowMoved
    // stays silent although the row changed.
    QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, g.grid.visualRect(g.grid.model()->index(2, 0)).center());
    ASSERT_EQ(pressed.size(), 1);
    EXPECT_EQ(pressed.at(0).at(1).toInt(), 2);
    EXPECT_TRUE(moved.isEmpty()) << "a press on a cell is reported as the press only";
    // Down goes from row 2 to 3 and the handle click to row 1. Both are reported as moves, and the
    // number of presses stays at 1.
    QTest::keyClick(&g.grid, Qt::Key_Down);
    QTest::mouseClick(g.grid.verticalHeader()->viewport(), Qt::LeftButton, {}, g.handle(1));
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved.at(0).at(1).toInt(), 3);
    EXPECT_EQ(moved.at(1).at(1).toInt(), 1);
    EXPECT_EQ(pressed.size(), 1);
}

// The title row and the number column keep their look however their cells are set, and filling
// many rows styles each cell once (styling every title cell at each set made loading square).
TEST(StringGrid, TitleCellsAreStyledAsTheyAreSet)
{
    platform::StringGrid grid(3);
    grid.setCell(1, 0, QStringLiteral("Titulo"));
    const int rows = 3000;
    for (int r = 1; r <= rows; ++r) {
        grid.setRowTotal(grid.rowTotal() + 1);
        grid.setCell(0, r, QString::number(r));
        grid.setCell(1, r, QStringLiteral("cuenta %1").arg(r));
    }
    // The grid had two rows before the loop, and each round added one.
    EXPECT_EQ(grid.rowTotal(), rows + 2);
    const QBrush title = grid.palette().button();
    // item takes the row first, setCell the column first: this is the cell set above with (1, 0).
    const QTableWidgetItem *top = grid.item(0, 1);
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->font().bold());
    EXPECT_EQ(top->background(), title);
    // The flags must be exactly this one, which rules out editing as well as selecting.
    EXPECT_EQ(top->flags(), Qt::ItemIsEnabled) << "the title cannot be selected";
    for (int r : {1, rows / 2, rows}) {
        SCOPED_TRACE(r);
        // The number column shares the background of the titles but not their bold font.
        EXPECT_EQ(grid.item(r, 0)->background(), title);
        EXPECT_FALSE(grid.item(r, 0)->font().bold());
        EXPECT_NE(grid.item(r, 1)->background(), title) << "an ordinary cell";
    }
}
