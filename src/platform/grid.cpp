/*
 * Keeps a table of texts whose items are made on demand: setCell adds missing rows and items, and
 * cell reads a missing item as empty text. Callers give (column, row) while QTableWidget takes
 * (row, column), so the methods swap the two. Titles are ordinary items styled as setCell writes
 * them, because the table's own headers are hidden; the vertical one returns as a drag handle for
 * movable rows.
 */
#include "platform/grid.h"

#include <QFontMetrics>
#include <QHeaderView>

namespace platform {

StringGrid::StringGrid(int columns, QWidget *parent)
    : QTableWidget(2, columns, parent)
{
    for (int r = 0; r < 2; ++r)
        setVerticalHeaderItem(r, new QTableWidgetItem(QString()));
    horizontalHeader()->setVisible(false);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A press on the title row is dropped here, so cellChosen carries rows from 1 on.
    connect(this, &QTableWidget::cellPressed, this, [this](int row, int column) {
        if (row > 0)
            Q_EMIT cellChosen(column, row);
    });
}

QString StringGrid::cell(int column, int row) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}

void StringGrid::setCell(int column, int row, const QString &text)
{
    // Only rows grow: writing row 5 of a 2-row grid makes 6 rows, while the column count stays as
    // constructed.
    if (row >= rowCount())
        setRowTotal(row + 1);
    QTableWidgetItem *it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, column, it);
    }
    it->setText(text);
    if (row == 0 || column == 0)
        styleTitle(it, row);
}

void StringGrid::setRowTotal(int rows)
{
    // Only the added rows need an empty header item, without which the header would show a row
    // number. When the grid shrinks, the loop does not run.
    const int before = rowCount();
    setRowCount(std::max(rows, 2));
    for (int r = before; r < rowCount(); ++r)
        setVerticalHeaderItem(r, new QTableWidgetItem(QString())); // a plain handle, no number
}

void StringGrid::setDefaultRowHeight(int pixels)
{
    verticalHeader()->setDefaultSectionSize(pixels);
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, pixels);
}

void StringGrid::setRowsMovable(bool movable)
{
    verticalHeader()->setVisible(movable);
    verticalHeader()->setSectionsMovable(movable);
    verticalHeader()->setFixedWidth(movable ? 10 : 0);
}

void StringGrid::clearRow(int row)
{
    for (int c = 0; c < columnCount(); ++c)
        setCell(c, row, QString());
}

void StringGrid::fitColumn(int column, int minimum)
{
    const QFontMetrics fm(font());
    int widest = minimum;
    // The 12 pixels of room count before the comparison: a 90-pixel text with a minimum of 100
    // gives 102.
    for (int r = 0; r < rowCount(); ++r)
        widest = std::max(widest, fm.horizontalAdvance(cell(column, r)) + 12);
    setColumnWidth(column, widest);
}

// Only the cell just set: styling every title cell at each set made loading many rows slow
// with the square of their number.
void StringGrid::styleTitle(QTableWidgetItem *it, int row)
{
    it->setBackground(palette().button());
    if (row == 0) {
        QFont bold = font();
        bold.setBold(true);
        it->setFont(bold);
        // Without the selectable flag the title row cannot become the selected row.
        it->setFlags(Qt::ItemIsEnabled);
    }
}

} // namespace platform
