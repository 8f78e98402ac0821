#pragma once

#include "records/GridRow.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The record grid: a header row (grid row 0) and the data rows below it, with the row counter
// of the last row that holds a record. It starts with one empty data row. The model's rows are
// the grid's data rows (grid row 1 is model row 0); column 0 is hidden and empty.
class RecordGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Grid rows (header included) the grid may reach before the next record empties it.
    static constexpr int MaxGridRows = 5000;

    explicit RecordGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Column captions, index 0 (hidden) empty; the coordinate and link captions stay empty in
    // the editions that hide those columns.
    static QStringList columnHeaders();

    // Grid rows including the header row.
    int gridRowCount() const { return int(m_rows.size()) + 1; }
    // Row 0 gives the header captions; a row or column outside the grid gives an empty text.
    QString cell(int gridRow, int column) const;
    // Replaces the cells of data row gridRow (1 .. gridRowCount() - 1).
    void setRow(int gridRow, GridRow cells);
    void appendEmptyRow();
    // Back to the header and one empty data row; the row counter becomes 0.
    void resetToEmpty();

    int rowCounter() const { return m_rowCounter; }
    void setRowCounter(int value) { m_rowCounter = value; }

    // The grid cap: past MaxGridRows rows the grid is emptied (row counter 0). True when it was.
    bool clearIfFull();

private:
    QList<GridRow> m_rows; // data rows; m_rows[0] is grid row 1
    int m_rowCounter = 0;
};
