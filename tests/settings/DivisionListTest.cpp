#include "settings/DivisionList.h"

#include "DeliveredCityArea.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QStringList& deliveredLines() {
    static const QStringList lines = readDivisionLines(deliveredCityAreaPath());
    return lines;
}

struct NameCase {
    const char* name;
    QString entry;
    QString expected;
};

struct ExpandCase {
    const char* name;
    QString city;
    bool countyLevel;
    QStringList expected;
};

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(ExtractCityName, ReducesEntriesToTheSearchedName) {
    const NameCase cases[] = {
        {"two characters unchanged", u"广州"_s, u"广州"_s},
        {"three characters unchanged", u"广州市"_s, u"广州市"_s},
        {"four characters drop a two-character province", u"广东广州"_s, u"广州"_s},
        {"five characters keep the last three", u"乌鲁木齐市"_s, u"木齐市"_s},
        {"five characters, Hohhot", u"呼和浩特市"_s, u"浩特市"_s},
        {"four characters cut a three-character city", u"石家庄市"_s, u"庄市"_s},
        {"six characters give nothing", u"黑龙江哈尔滨"_s, QString()},
        {"one character gives nothing", u"京"_s, QString()},
        {"empty entry", QString(), QString()},
        {"province and city: the part after the blank", u"广东省 广州市"_s, u"广州市"_s},
        {"surrounding blanks are trimmed first", u"  广州市  "_s, u"广州市"_s},
        {"several blanks inside", u"广西  南宁市 "_s, u"南宁市"_s},
    };
    for (const NameCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(extractCityName(row.entry), row.expected);
    }
}

TEST(ExpandDistricts, ListsTheUnitsOfACityInFileOrder) {
    const ExpandCase cases[] = {
        {"districts of a city, counties left out",
         u"广州市"_s,
         false,
         {u"荔湾区"_s, u"越秀区"_s, u"海珠区"_s, u"天河区"_s, u"白云区"_s, u"黄埔区"_s, u"番禺区"_s,
          u"花都区"_s, u"南沙区"_s, u"从化区"_s, u"增城区"_s}},
        {"municipality by short name with counties: its 3101 units",
         u"上海"_s,
         true,
         {u"黄浦区"_s, u"徐汇区"_s, u"长宁区"_s, u"静安区"_s, u"普陀区"_s, u"虹口区"_s, u"杨浦区"_s,
          u"闵行区"_s, u"宝山区"_s, u"嘉定区"_s, u"浦东新区"_s, u"金山区"_s, u"松江区"_s,
          u"青浦区"_s, u"奉贤区"_s, u"崇明区"_s}},
        {"name found as a substring, districts only",
         u"庄市"_s,
         false,
         {u"长安区"_s, u"桥西区"_s, u"新华区"_s, u"井陉矿区"_s, u"裕华区"_s, u"藁城区"_s,
          u"鹿泉区"_s, u"栾城区"_s}},
        {"county level takes counties and county-level cities",
         u"南宁市"_s,
         true,
         {u"兴宁区"_s, u"青秀区"_s, u"江南区"_s, u"西乡塘区"_s, u"良庆区"_s, u"邕宁区"_s,
          u"武鸣区"_s, u"隆安县"_s, u"马山县"_s, u"上林县"_s, u"宾阳县"_s, u"横县"_s}},
        {"a prefecture code with 000 at the fourth character", u"许昌市"_s, false, {u"魏都区"_s}},
        {"unknown name", u"火星市"_s, true, {}},
        {"empty name finds nothing", QString(), true, {}},
    };
    for (const ExpandCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(expandDistricts(row.city, deliveredLines(), row.countyLevel), row.expected);
    }
}

TEST(ExpandDistricts, ChongqingTakesOnlyItsUrbanCodesEvenWithCounties) {
    const QStringList units = expandDistricts(u"重庆市"_s, deliveredLines(), true);
    QStringList expected;
    for (const QString& line : deliveredLines()) {
        if (line.startsWith(u"5001"_s) && !line.contains(u"市辖区"_s))
            expected << line.mid(7);
    }
    EXPECT_EQ(units, expected);
    EXPECT_EQ(units.size(), 24);
    EXPECT_FALSE(units.contains(u"城口县"_s));
}

TEST(ReadDivisionLines, DecodesGbkAndSplitsAnyLineEnd) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"cityarea.txt"_s);
    QStringEncoder toGbk("GBK");
    writeFile(path, toGbk.encode(u"110000 北京市\r\n110100 市辖区\n\r110101 东城区\r\n"_s));
    EXPECT_EQ(readDivisionLines(path),
              QStringList({u"110000 北京市"_s, u"110100 市辖区"_s, QString(), u"110101 东城区"_s}));
}

TEST(ReadDivisionLines, DeliveredListHasAllItsLines) {
    EXPECT_EQ(deliveredLines().size(), 3505);
    EXPECT_EQ(deliveredLines().first(), u"110000 北京市"_s);
}

TEST(ReadDivisionLines, UnreadableFileThrows) {
    QTemporaryDir dir;
    for (const QString& path : {dir.filePath(u"missing.txt"_s), dir.path()}) {
        SCOPED_TRACE(qPrintable(path));
        EXPECT_THROW(readDivisionLines(path), std::runtime_error);
    }
}
