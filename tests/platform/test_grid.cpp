// The grid's title row and number column keep their look however their cells are set, and
// filling many rows styles each cell once.
#include "platform/grid.h"

#include <QApplication>

#include <gtest/gtest.h>

TEST(StringGrid, TitleCellsAreStyledAsTheyAreSet)
{
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    platform::StringGrid grid(3);
    grid.setCell(1, 0, QStringLiteral("Titulo"));
    const int rows = 3000;
    for (int r = 1; r <= rows; ++r) {
        grid.setRowTotal(grid.rowTotal() + 1);
        grid.setCell(0, r, QString::number(r));
        grid.setCell(1, r, QStringLiteral("cuenta %1").arg(r));
    }
    EXPECT_EQ(grid.rowTotal(), rows + 2);
    const QBrush title = grid.palette().button();
    const QTableWidgetItem *top = grid.item(0, 1);
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->font().bold());
    EXPECT_EQ(top->background(), title);
    EXPECT_EQ(top->flags(), Qt::ItemIsEnabled) << "the title cannot be selected";
    for (int r : {1, rows / 2, rows}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(grid.item(r, 0)->background(), title);
        EXPECT_FALSE(grid.item(r, 0)->font().bold());
        EXPECT_NE(grid.item(r, 1)->background(), title) << "an ordinary cell";
    }
}
