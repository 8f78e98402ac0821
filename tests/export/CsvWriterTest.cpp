/*
 * Checks the exact bytes CsvWriter writes for a slice of records. These are a UTF-8 byte-order
 * mark, the Chinese header and CRLF row ends. Quotes appear only around fields holding a comma, a
 * quote, CR or LF, with inner quotes doubled, and an apostrophe goes before cells a spreadsheet
 * would run as formulas. writtenBytes collects what is written, and sliceOf gives the records with
 * a first row number and a title prefix.
 */
#include "ExportTestSupport.h"

#include "export/CsvWriter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ExportTestSupport;

TEST(CsvWriter, WritesBomHeaderAndQuotedRowsWithCrlf) {
    CollectedRecord tricky =
        record(u"甲,乙\"店\""_s, u"13800000000 13900000000"_s, u"020-12345678"_s);
    tricky.address = u"中山路1号\n2楼"_s;
    CollectedRecord plain = record(u"plain"_s, {}, {});
    plain.x.clear(); // one coordinate missing leaves the cell empty
    plain.url.clear();

    const QByteArray bytes = writtenBytes([&](QIODevice& out) {
        // The slice numbers rows from 5 and prefixes each title, so the second record becomes row
        // 6 titled 【推荐】plain.
        CsvWriter::write(out, sliceOf({tricky, plain}, 5, u"【推荐】"_s));
    });

    // The LF inside the address stays within quotes while the row itself ends in CRLF. The
    // coordinate is written as "x,y" and quoted for its comma, and a missing x leaves both the
    // coordinate and URL cells empty.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "编号,标题名称,手机,座机,地址,城市,关键字,数据源,坐标,来源网址\r\n"
        "5,\"【推荐】甲,乙\"\"店\"\"\",13800000000 13900000000,020-12345678,"
        "\"中山路1号\n2楼\",广州市,餐饮 ,高德,\"113.26,23.13\",https://example.com/poi/1\r\n"
        "6,【推荐】plain,,,中山路1号,广州市,餐饮 ,高德,,\r\n";
    EXPECT_EQ(bytes, expected);
}

TEST(CsvWriter, QuotesOnlyFieldsThatNeedIt) {
    struct Case {
        const char* name;
        QString field;
        QByteArray quoted;
    };
    // Twenty 甲 are 60 UTF-8 bytes, so the comma falls well past the first 16-byte block and the
    // scan must still find it.
    const QString longText = QString(20, u'甲');
    const Case cases[] = {
        {"plain", u"abc 123"_s, "abc 123"},
        {"chinese", u"广州市"_s, "广州市"},
        {"comma", u"a,b"_s, "\"a,b\""},
        {"quote doubled", u"say \"hi\""_s, "\"say \"\"hi\"\"\""},
        {"line feed", u"a\nb"_s, "\"a\nb\""},
        {"carriage return", u"a\rb"_s, "\"a\rb\""},
        {"comma after sixteen bytes", longText + u","_s,
         QByteArray("\"" + longText.toUtf8() + ",\"")},
        {"leading blank kept", u" a"_s, " a"},
        {"byte-order mark kept", u"\uFEFF店"_s, "\xEF\xBB\xBF店"},
    };
    for (const Case& c : cases) {
        CollectedRecord tested = record({}, {}, {});
        tested.address = c.field;
        const QByteArray bytes =
            writtenBytes([&](QIODevice& out) { CsvWriter::write(out, sliceOf({tested})); });
        // The address sits between the two empty phone cells and the city, so matching
        // ",,field,广州市," isolates exactly its cell.
        EXPECT_TRUE(bytes.contains(QByteArray(",," + c.quoted + ",广州市,")))
            << c.name << "\n"
            << bytes.toStdString();
    }
}

// Spreadsheets run a cell that starts with = + - @ (or tab / CR) as a formula; the apostrophe
// makes them show the text instead, and the header and plain cells stay as they were.
TEST(CsvWriter, WritesFormulaLikeCellsAsText) {
    struct Case {
        const char* name;
        QString title;
        QString landline;
        QByteArray row;
    };
    // The apostrophe goes inside any quotes a cell needs, so "'+SUM(1,2)" is quoted for its comma,
    // while the pipe case has no comma and stays unquoted. A leading sign in the landline is
    // escaped too, but signs after the first character are left alone.
    const Case cases[] = {
        {"hyperlink",
         u"=HYPERLINK(\"http://x\",\"点我\")"_s,
         {},
         "1,\"'=HYPERLINK(\"\"http://x\"\",\"\"点我\"\")\",,"},
        {"plus", u"+SUM(1,2)"_s, {}, "1,\"'+SUM(1,2)\",,"},
        {"minus with pipe", u"-2+3+cmd|' /C calc'!A0"_s, {}, "1,'-2+3+cmd|' /C calc'!A0,,"},
        {"at", u"@SUM(A1:A9)"_s, {}, "1,'@SUM(A1:A9),,"},
        {"tab", u"\t=1"_s, {}, "1,'\t=1,,"},
        {"carriage return", u"\r=1"_s, {}, "1,\"'\r=1\",,"},
        {"landline with country code", u"店"_s, u"+86-20-38801234"_s, "1,店,,'+86-20-38801234,"},
        {"sign inside is plain", u"A=B+C"_s, u"020-1234"_s, "1,A=B+C,,020-1234,"},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = writtenBytes([&](QIODevice& out) {
            CsvWriter::write(out, sliceOf({record(c.title, {}, c.landline)}));
        });
        // Splitting at LF leaves each line's CR in place, which is why the header check ends with
        // '\r'.
        const QList<QByteArray> lines = bytes.split('\n');
        ASSERT_GE(lines.size(), 2) << c.name;
        EXPECT_TRUE(lines[0].endsWith("坐标,来源网址\r")) << c.name;
        EXPECT_TRUE(lines[1].startsWith(c.row)) << c.name << "\n" << lines[1].toStdString();
    }
}
