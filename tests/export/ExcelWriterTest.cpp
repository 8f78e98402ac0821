/*
 * Checks the workbook ExcelWriter writes for a two-record slice. It checks the ten header cells
 * and the title prefix on each title. Phone numbers and formula-like texts must come back as exact
 * text cells with no formula. Numbering must start at the slice's first number, and no coordinate
 * cell is written when y is empty.
 */
#include "ExportTestSupport.h"

#include "export/ExcelWriter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ExportTestSupport;

TEST(ExcelWriter, WritesHeaderAndTextCellsThatStayExact) {
    CollectedRecord phones = record(u"老王餐厅"_s, u"13800000000"_s, u"020-12345678"_s);
    // A spreadsheet would read texts starting with =, + or @, and a blank-separated number list,
    // as formulas or numbers unless they are written as strings. The test requires each to come
    // back unchanged.
    CollectedRecord formulaLike = record(u"=1+1"_s, u"13900000000 13700000000"_s, u"+8620123"_s);
    formulaLike.address = u"@SUM(A1)"_s;
    // With y cleared, cell I3 must be missing. I2 still joins x and y with a comma: 113.26,23.13.
    formulaLike.y.clear();

    const QByteArray xlsx = workbookBytes(sliceOf({phones, formulaLike}, 7, u"【推荐】"_s));
    const QMap<QString, SheetCell> cells = sheetCells(xlsx);
    ASSERT_FALSE(cells.isEmpty());

    struct Expect {
        const char* ref;
        QString text;
    };
    const Expect texts[] = {
        {"A1", u"编号"_s},
        {"B1", u"标题名称"_s},
        {"C1", u"手机"_s},
        {"D1", u"座机"_s},
        {"E1", u"地址"_s},
        {"F1", u"城市"_s},
        {"G1", u"关键字"_s},
        {"H1", u"数据源"_s},
        {"I1", u"坐标"_s},
        {"J1", u"来源网址"_s},
        {"B2", u"【推荐】老王餐厅"_s},
        {"C2", u"13800000000"_s},
        {"D2", u"020-12345678"_s},
        {"G2", u"餐饮 "_s},
        {"I2", u"113.26,23.13"_s},
        {"B3", u"【推荐】=1+1"_s},
        {"C3", u"13900000000 13700000000"_s},
        {"D3", u"+8620123"_s},
        {"E3", u"@SUM(A1)"_s},
    };
    for (const Expect& e : texts) {
        const SheetCell cell = cells.value(QString::fromLatin1(e.ref));
        EXPECT_EQ(cell.text, e.text) << e.ref;
        // Both shared ("s") and inline strings count as text, so a numeric cell fails here even if
        // its text matches.
        EXPECT_TRUE(cell.type == u"s" || cell.type == u"inlineStr") << e.ref << " is not text";
    }

    // Numbering continues from the slice's first number; a missing coordinate leaves no cell.
    EXPECT_EQ(cells.value(u"A2"_s).text, u"7"_s);
    EXPECT_EQ(cells.value(u"A3"_s).text, u"8"_s);
    EXPECT_FALSE(cells.contains(u"I3"_s));
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        EXPECT_FALSE(it->hasFormula) << it.key().toStdString();
}
