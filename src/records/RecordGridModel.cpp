/*
 * Table model over the record grid with two numberings: grid row 0 is the header row built by
 * columnHeaders, and grid row n is model row n − 1, stored in m_rows. The constructor and
 * resetToEmpty each leave one empty row in m_rows. Every change to m_rows happens between Qt's
 * begin and end calls or is followed by dataChanged, so attached views stay in step. clearIfFull
 * empties the grid once it passes MaxGridRows.
 */
#include "records/RecordGridModel.h"

#include "common/EditionCaptions.h"

#include <QtDebug>

RecordGridModel::RecordGridModel(QObject* parent) : QAbstractTableModel(parent) {
    m_rows.append(GridRow{});
}

int RecordGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : GridColumn::Count;
}

QVariant RecordGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    // Model rows are shifted by one because cell() counts the header as grid row 0.
    const QString text = cell(index.row() + 1, index.column());
    if (role == Qt::DisplayRole || text.isEmpty())
        return text;
    // A tooltip that looks like markup is rendered as markup: the service's text goes in as
    // escaped text of a rich-text tooltip, so it shows exactly as the cell does.
    return QString(QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() +
                   QStringLiteral("</p>"));
}

QVariant RecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return columnHeaders().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QStringList RecordGridModel::columnHeaders() {
    QStringList headers = {QString(),
                           QStringLiteral("编号"),
                           QStringLiteral("标题名称"),
                           QStringLiteral("手机"),
                           QStringLiteral("座机"),
                           QStringLiteral("地址"),
                           QStringLiteral("城市"),
                           QStringLiteral("关键字"),
                           QStringLiteral("数据源"),
                           QStringLiteral("坐标"),
                           QStringLiteral("来源网址")};
    // When the edition hides the coordinate columns, their headers become blank texts rather than
    // being removed, so column indices stay the same.
    if (currentEditionCaptions().coordinateColumnsHidden) {
        headers[GridColumn::Coordinates].clear();
        headers[GridColumn::Url].clear();
    }
    return headers;
}

QString RecordGridModel::cell(int gridRow, int column) const {
    if (column < 0 || column >= GridColumn::Count)
        return {};
    if (gridRow == 0)
        return columnHeaders().value(column);
    if (gridRow < 0 || gridRow >= gridRowCount())
        return {};
    return m_rows.at(gridRow - 1)[column];
}

void RecordGridModel::setRow(int gridRow, GridRow cells) {
    if (gridRow < 1 || gridRow >= gridRowCount()) {
        qWarning("RecordGridModel::setRow: grid row %d is outside the data rows", gridRow);
        return;
    }
    m_rows[gridRow - 1] = std::move(cells);
    // dataChanged covers the whole row, every column from 0 to Count − 1.
    emit dataChanged(index(gridRow - 1, 0), index(gridRow - 1, GridColumn::Count - 1));
}

void RecordGridModel::appendEmptyRow() {
    const int modelRow = int(m_rows.size());
    // beginInsertRows must come before the append and endInsertRows after it, so a view sees the
    // row count change in step.
    beginInsertRows({}, modelRow, modelRow);
    m_rows.append(GridRow{});
    endInsertRows();
}

void RecordGridModel::resetToEmpty() {
    beginResetModel();
    m_rows = {GridRow{}};
    m_rows.reserve(MaxGridRows + 2); // the grid fills up to its cap again: no regrowing on the way
    m_rowCounter = 0;
    endResetModel();
}

bool RecordGridModel::clearIfFull() {
    if (gridRowCount() <= MaxGridRows)
        return false;
    resetToEmpty();
    return true;
}
