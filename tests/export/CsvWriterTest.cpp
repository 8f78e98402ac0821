#include "ExportTestSupport.h"

#include "export/CsvWriter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ExportTestSupport;

TEST(CsvWriter, WritesBomHeaderAndQuotedRowsWithCrlf) {
    CollectedRecord special =
        record(u"甲,乙\"店\""_s, u"13800000000 13900000000"_s, u"020-12345678"_s);
    special.address = u"中山路1号\n2楼"_s;
    CollectedRecord plain = record(u"plain"_s, {}, {});
    plain.x.clear(); // one coordinate missing leaves the cell empty
    plain.url.clear();

    const QByteArray bytes = writtenBytes([&](QIODevice& out) {
        CsvWriter::write(out, sliceOf({special, plain}, 5, u"【推荐】"_s));
    });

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
        QString quoted;
    };
    const Case cases[] = {
        {"plain", u"abc 123"_s, u"abc 123"_s},
        {"empty", u""_s, u""_s},
        {"chinese", u"广州市"_s, u"广州市"_s},
        {"comma", u"a,b"_s, u"\"a,b\""_s},
        {"quote doubled", u"say \"hi\""_s, u"\"say \"\"hi\"\"\""_s},
        {"line feed", u"a\nb"_s, u"\"a\nb\""_s},
        {"carriage return", u"a\rb"_s, u"\"a\rb\""_s},
        {"leading blank kept", u" a"_s, u" a"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvWriter::quoteField(c.field), c.quoted) << c.name;
}
