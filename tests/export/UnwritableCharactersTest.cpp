#include "ExportTestSupport.h"

#include "export/CsvWriter.h"
#include "export/ExcelWriter.h"
#include "export/VCardWriter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ExportTestSupport;

namespace {

// A title as a broken page may send it: NUL, other controls, a stray surrogate, U+FFFF.
const QString kDirtyTitle = u"老王\u0000餐厅\u0001\u0008\u000B总店"_s + QChar(0xD800) +
                            u"\uFFFF\t甲\U0001F600"_s;

} // namespace

// Every writer keeps the text after a character its format cannot hold.
TEST(UnwritableCharacters, WritersDropWhatTheFormatCannotHoldAndKeepTheRest) {
    const QList<CollectedRecord> records = {record(kDirtyTitle, u"13800000000"_s)};

    const QMap<QString, SheetCell> cells = sheetCells(workbookBytes(sliceOf(records)));
    EXPECT_EQ(cells.value(u"B2"_s).text, u"老王餐厅总店\t甲\U0001F600"_s);

    const QByteArray csv =
        writtenBytes([&](QIODevice& out) { CsvWriter::write(out, sliceOf(records)); });
    EXPECT_FALSE(csv.contains('\0'));
    EXPECT_TRUE(csv.contains(u"老王餐厅\u0001\u0008\u000B总店"_s.toUtf8())) << csv.toStdString();
    // An unpaired surrogate stays the '?' it has always been written as; a pair stays whole.
    EXPECT_TRUE(csv.contains(u"总店?\uFFFF\t甲\U0001F600"_s.toUtf8())) << csv.toStdString();

    const QByteArray card = VCardWriter::card(records.first(), {});
    EXPECT_FALSE(card.contains('\0'));
    EXPECT_TRUE(card.contains(u"FN:老王餐厅"_s.toUtf8())) << card.toStdString();
}
