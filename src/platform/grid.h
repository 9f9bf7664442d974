#pragma once

#include <QTableWidget>

namespace platform {

// A text grid whose row 0 holds the titles and whose column 0 is fixed, as the agenda and the
// mail accounts use it. Cells are addressed (column, row) from 0, titles included; a column can
// be hidden and still hold its cells.
class StringGrid : public QTableWidget
{
    Q_OBJECT
public:
    StringGrid(int columns, QWidget *parent = nullptr);

    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);
    // Every row, the title row included; at least 2 as the old grid had.
    void setRowTotal(int rows);
    int rowTotal() const { return rowCount(); }
    void setDefaultRowHeight(int pixels);
    void clearRow(int row);
    // Lets the user drag a row to another place by its handle at the left.
    void setRowsMovable(bool movable);
    // Fits a column to its widest text, at least `minimum` pixels.
    void fitColumn(int column, int minimum);

Q_SIGNALS:
    // The user chose a cell of a row below the titles.
    void cellChosen(int column, int row);

private:
    void styleTitle(QTableWidgetItem *it, int row);
};

} // namespace platform
