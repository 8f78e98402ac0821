/*
 * Tests RecordGridModel, a table model over a grid whose row 0 holds the column headers and whose
 * data rows start at 1, so grid row n is model row n - 1. recordCells builds one eleven-cell row.
 * fillGrid grows the grid with appendEmptyRow, sets each data row and then sets the row counter.
 * The tests cover the initial state, tooltips, the signals each change sends, resetting, and the
 * row cap that empties the grid.
 */
#include "records/RecordGridModel.h"

#include <QSignalSpy>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

GridRow recordCells(int number, const QString& title, const QString& mobile = {},
                    const QString& landline = {}, const QString& address = {}) {
    // Cells follow the header order: an empty first column, then number, title, mobile, landline
    // and address. Fixed values fill the next three columns, and the last two are empty.
    return {QString(),   QString::number(number),
            title,       mobile,
            landline,    address,
            u"北京市"_s, u"餐饮 "_s,
            u"高德"_s,   QString(),
            QString()};
}

// Fills data rows 1 .. gridRows - 1 with numbered records, as intake would.
void fillGrid(RecordGridModel& table, int gridRows) {
    for (int row = 1; row < gridRows; ++row) {
        // setRow ignores rows outside the grid, so the grid must be grown first to reach the row.
        if (table.gridRowCount() <= row)
            table.appendEmptyRow();
        table.setRow(row, recordCells(row, u"店"_s + QString::number(row), u"1380000"_s));
    }
    // The counter equals the number of data rows, gridRows - 1.
    table.setRowCounter(gridRows - 1);
}

TEST(RecordGridModel, StartsWithHeaderAndOneEmptyDataRow) {
    RecordGridModel table;
    // Grid rows include the header, so two grid rows mean one model row.
    EXPECT_EQ(table.gridRowCount(), 2);
    EXPECT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.columnCount(), 11);
    EXPECT_EQ(table.rowCounter(), 0);
    const QStringList headers = {QString(),   u"编号"_s, u"标题名称"_s, u"手机"_s,
                                 u"座机"_s,   u"地址"_s, u"城市"_s,     u"关键字"_s,
                                 u"数据源"_s, u"坐标"_s, u"来源网址"_s};
    for (int column = 0; column < headers.size(); ++column) {
        EXPECT_EQ(table.headerData(column, Qt::Horizontal).toString(), headers[column]);
        EXPECT_EQ(table.cell(0, column), headers[column]);
        EXPECT_EQ(table.cell(1, column), QString());
    }
}

// Tooltips are shown as rich text whenever a text looks like markup: a service's title or address
// must read in its tooltip exactly as in its cell.
TEST(RecordGridModel, TooltipsShowServiceTextAsWritten) {
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"tags", u"<b>粗体</b><img src=x>店"_s},
        {"entities and quotes", u"A&amp;B \"引号\" 'x' <br>"_s},
        {"leading tag and blanks", u"<qt>  两个空格  "_s},
        {"plain", u"普通店名"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordGridModel table;
        table.setRow(1, recordCells(1, c.text));
        const QString tip = table.data(table.index(0, GridColumn::Title), Qt::ToolTipRole).toString();
        // Every case must read as rich text, plain ones included. So the tooltip is always parsed
        // as HTML, and its markup must be escaped for toPlainText to give back the original text.
        ASSERT_TRUE(Qt::mightBeRichText(tip)) << "always read the same way";
        QTextDocument shown;
        shown.setHtml(tip);
        EXPECT_EQ(shown.toPlainText(), c.text);
        EXPECT_EQ(table.data(table.index(0, GridColumn::Title)).toString(), c.text);
    }
    RecordGridModel table;
    EXPECT_EQ(table.data(table.index(0, GridColumn::Title), Qt::ToolTipRole).toString(), QString())
        << "an empty cell has no tooltip";
}

TEST(RecordGridModel, ModelShowsGridRowsOneUp) {
    RecordGridModel table;
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&table, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);

    table.setRow(1, recordCells(1, u"甲店"_s));
    table.appendEmptyRow();
    table.setRow(2, recordCells(2, u"乙店"_s, u"13800000000"_s));
    // One insertion comes from appendEmptyRow and one dataChanged from each setRow. Row 1 needs no
    // insertion because an empty data row exists from the start.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(table.data(table.index(1, GridColumn::Title)).toString(), u"乙店"_s);
    EXPECT_EQ(table.data(table.index(1, GridColumn::Mobile)).toString(), u"13800000000"_s);
    EXPECT_EQ(table.cell(2, GridColumn::Number), u"2"_s);

    table.setRow(5, recordCells(5, u"不存在的行"_s)); // outside the grid: ignored
    EXPECT_EQ(table.gridRowCount(), 3);

    table.setRowCounter(2);
    // resetToEmpty must put back the header plus one empty row and zero the counter, emitting
    // modelReset once.
    table.resetToEmpty();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(table.gridRowCount(), 2);
    EXPECT_EQ(table.rowCounter(), 0);
    EXPECT_EQ(table.cell(1, GridColumn::Title), QString());
}

TEST(RecordGridModel, GridCapEmptiesOnlyPastFiveThousandRows) {
    struct CapCase {
        const char* name;
        int gridRows;
        bool emptied;
    };
    // The cap counts grid rows with the header. 5000 grid rows hold 4999 records and stay. 5001
    // grid rows hold 5000 records and are emptied back to two grid rows, with the counter at 0.
    const CapCase cases[] = {
        {"exactly 5000 grid rows stay", 5000, false},
        {"5001 grid rows (5000 records) are emptied", 5001, true},
    };
    for (const CapCase& c : cases) {
        RecordGridModel table;
        fillGrid(table, c.gridRows);

        EXPECT_EQ(table.clearIfFull(), c.emptied) << c.name;
        EXPECT_EQ(table.gridRowCount(), c.emptied ? 2 : c.gridRows) << c.name;
        EXPECT_EQ(table.rowCounter(), c.emptied ? 0 : c.gridRows - 1) << c.name;
        EXPECT_EQ(table.cell(1, GridColumn::Title), c.emptied ? QString() : u"店1"_s) << c.name;
    }
}

} // namespace
