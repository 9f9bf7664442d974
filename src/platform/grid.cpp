#include "platform/grid.h"

#include <QFontMetrics>
#include <QHeaderView>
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
