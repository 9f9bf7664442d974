#include "platform/grid.h"

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QStyleOptionViewItem>
#include <QSet>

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
    connect(this, &QTableWidget::cellPressed, this, [this](int row, int column) {
        if (row > 0)
            Q_EMIT cellChosen(column, row);
    });
    // The title row is never current: a key or a click that would reach it leaves the row where
    // it was (this runs before any other listener, which then sees row 0 and ignores it).
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column, int previousRow, int previousColumn) {
        if (row == 0 && previousRow > 0) {
            const QSignalBlocker quiet(this);
            setCurrentCell(previousRow, previousColumn);
        } else if (row > 0 && row != previousRow && !m_pressing) {
            Q_EMIT currentRowMoved(column, row);
        }
    });
    // Nor can the title row be dragged, or another row dragged above it.
    connect(verticalHeader(), &QHeaderView::sectionMoved, this, [this](int logical, int oldVisual, int newVisual) {
        if (logical == 0 || newVisual == 0) {
            const QSignalBlocker quiet(verticalHeader());
            verticalHeader()->moveSection(newVisual, oldVisual);
        }
    });
    styleTitles();
}

QString StringGrid::cell(int column, int row) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}

void StringGrid::setCell(int column, int row, const QString &text)
{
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

void StringGrid::mousePressEvent(QMouseEvent *event)
{
    // The press moves the current row and then reports itself as cellChosen: once, not twice.
    m_pressing = true;
    QTableWidget::mousePressEvent(event);
    m_pressing = false;
}

void StringGrid::forgetCurrentRow()
{
    const QSignalBlocker quiet(this);
    setCurrentCell(-1, -1);
    clearSelection();
}

void StringGrid::fitColumn(int column, int minimum)
{
    // Measuring a text is costly and a column of dates or times repeats a few texts many times.
    const QFontMetrics fm(font());
    QSet<QString> measured;
    int widest = minimum;
    for (int r = 0; r < rowCount(); ++r) {
        const QString text = cell(column, r);
        if (!measured.contains(text)) {
            measured.insert(text);
            widest = std::max(widest, fm.horizontalAdvance(text) + 12);
        }
    }
    setColumnWidth(column, widest);
}

void StringGrid::fitTitle(int column)
{
    if (!item(0, column))
        return;
    // What the cell's painter asks for, and the pixel of the grid line.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int needed = itemDelegate()->sizeHint(option, model()->index(0, column)).width() + (showGrid() ? 1 : 0);
    setColumnWidth(column, std::max(columnWidth(column), needed));
}

void StringGrid::styleTitles()
{
    for (int c = 0; c < columnCount(); ++c) {
        if (QTableWidgetItem *it = item(0, c))
            styleTitle(it, 0);
    }
    for (int r = 1; r < rowCount(); ++r) {
        if (QTableWidgetItem *it = item(r, 0))
            styleTitle(it, r);
    }
}

void StringGrid::styleTitle(QTableWidgetItem *it, int row)
{
    it->setBackground(palette().button());
    if (row != 0)
        return;
    QFont bold = font();
    bold.setBold(true);
    it->setFont(bold);
    it->setFlags(Qt::ItemIsEnabled);
}

} // namespace platform
