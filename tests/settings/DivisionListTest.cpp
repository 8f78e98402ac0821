/*
 * Checks the division-list helpers against small inline inputs and against the list the program
 * ships. extractCityName reduces a typed entry to the name that is searched for. readDivisionLines
 * decodes a GBK file into lines, and expandDistricts picks a city's units out of those lines in
 * file order. deliveredLines reads the shipped list once and hands the same lines, in the same
 * order, to every test that uses it. writeFile puts bytes into a temporary file so
 * readDivisionLines sees exactly the encoding and line ends a test chooses.
 */
#include "settings/DivisionList.h"

#include "DeliveredCityArea.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The function-local static reads the resource only on the first call, so every later test in the
// run gets the same list without reading it again.
const QStringList& deliveredLines() {
    static const QStringList lines = readDivisionLines(deliveredCityAreaPath());
    return lines;
}

// name labels the row through SCOPED_TRACE, and an empty expected QString means extractCityName
// should give nothing.
struct NameCase {
    const char* name;
    QString entry;
    QString expected;
};

// countyLevel goes to expandDistricts as its third argument. The 广州市 and 南宁市 rows show that false
// leaves counties and county-level cities out and true takes them in.
struct ExpandCase {
    const char* name;
    QString city;
    bool countyLevel;
    QStringList expected;
};

// ASSERT_TRUE in a void helper returns from this helper only, not from the test. The QFile closes
// when it leaves scope, so the bytes are on disk before readDivisionLines opens the path.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The rows pin the rule by length after trimming. Two or three characters are kept, and four drop
// the first two (广东广州 gives 广州). Five keep the last three (乌鲁木齐市 gives 木齐市), while one or six give
// nothing. With a blank inside, only the part after the blank is used.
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
    // All rows share one EXPECT_EQ, so SCOPED_TRACE adds the row's name to any failure.
    for (const NameCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(extractCityName(row.entry), row.expected);
    }
}

// Expected lists follow the order of lines in the file. The 庄市 row shows that the cut-down name
// 石家庄市 gives still finds its city, because the name is matched as a substring. The empty and
// unknown names give an empty list.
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
          u"武鸣区"_s, u"隆安县"_s, u"马山县"_s, u"上林县"_s, u"宾阳县"_s, u"横州市"_s}},
        {"a prefecture code with 000 at the fourth character",
         u"许昌市"_s,
         false,
         {u"魏都区"_s, u"建安区"_s}},
        {"unknown name", u"火星市"_s, true, {}},
        {"empty name finds nothing", QString(), true, {}},
    };
    for (const ExpandCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(expandDistricts(row.city, deliveredLines(), row.countyLevel), row.expected);
    }
}

// The expected list is built from the delivered lines themselves. It takes every line whose code
// begins 5001 except the 市辖区 group line, and mid(7) drops the six-digit code and its blank.
// Counties under other codes, such as 城口县, therefore stay out even with countyLevel true, and the
// count pins 26.
TEST(ExpandDistricts, ChongqingTakesOnlyItsUrbanCodesEvenWithCounties) {
    const QStringList units = expandDistricts(u"重庆市"_s, deliveredLines(), true);
    QStringList expected;
    for (const QString& line : deliveredLines()) {
        if (line.startsWith(u"5001"_s) && !line.contains(u"市辖区"_s))
            expected << line.mid(7);
    }
    EXPECT_EQ(units, expected);
    EXPECT_EQ(units.size(), 26);
    EXPECT_FALSE(units.contains(u"城口县"_s));
}

// The bytes mix \r\n, \n and \n\r. The expected empty string shows that a lone \r ends a line and
// that empty lines are kept. The last \r\n adds no trailing empty line.
TEST(ReadDivisionLines, DecodesGbkAndSplitsAnyLineEnd) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"cityarea.txt"_s);
    // Encoding the text to GBK bytes makes the test exercise the reader's decoding rather than
    // passing UTF-8 through.
    QStringEncoder toGbk("GBK");
    writeFile(path, toGbk.encode(u"110000 北京市\r\n110100 市辖区\n\r110101 东城区\r\n"_s));
    EXPECT_EQ(readDivisionLines(path),
              QStringList({u"110000 北京市"_s, u"110100 市辖区"_s, QString(), u"110101 东城区"_s}));
}

// The list carries the 2023 edition of the division codes: later renamings and mergers are in,
// the units they replaced are gone.
TEST(ExpandDistricts, DeliveredListIsOfTheCurrentEdition) {
    // Each unit in present must be among the city's county-level units, and none in gone may be.
    // An empty gone list checks presence only.
    struct EditionCase {
        const char* change;
        QString city;
        QStringList present;
        QStringList gone;
    };
    const EditionCase cases[] = {
        {"许昌县 became 建安区 (2017)", u"许昌市"_s, {u"建安区"_s}, {u"许昌县"_s}},
        {"莱芜市 merged into 济南市 (2019)", u"济南市"_s, {u"莱芜区"_s, u"钢城区"_s}, {}},
        {"杭州's districts redrawn (2021)",
         u"杭州市"_s,
         {u"临平区"_s, u"钱塘区"_s},
         {u"下城区"_s, u"江干区"_s}},
        {"横县 became 横州市 (2021)", u"南宁市"_s, {u"横州市"_s}, {u"横县"_s}},
        {"梁平县 and 武隆县 became districts (late 2016)", u"重庆市"_s, {u"梁平区"_s, u"武隆区"_s}, {}},
    };
    for (const EditionCase& c : cases) {
        SCOPED_TRACE(c.change);
        // countyLevel is true so that renamed counties and county-level cities such as 横州市 are
        // listed at all.
        const QStringList units = expandDistricts(c.city, deliveredLines(), true);
        for (const QString& unit : c.present)
            EXPECT_TRUE(units.contains(unit)) << unit.toStdString();
        for (const QString& unit : c.gone)
            EXPECT_FALSE(units.contains(unit)) << unit.toStdString();
    }
    // No line names 莱芜市 any more, so expanding it finds nothing.
    EXPECT_TRUE(expandDistricts(u"莱芜市"_s, deliveredLines(), true).isEmpty())
        << "莱芜市 is no prefecture any more";
    // These compare whole lines, code and name together, so a unit kept under its old code would
    // fail here.
    EXPECT_TRUE(deliveredLines().contains(u"540600 那曲市"_s));
    EXPECT_FALSE(deliveredLines().contains(u"542400 那曲地区"_s));
}

// The exact count pins the shipped resource, so any change to the list must update 3514.
TEST(ReadDivisionLines, DeliveredListHasAllItsLines) {
    EXPECT_EQ(deliveredLines().size(), 3514);
    EXPECT_EQ(deliveredLines().first(), u"110000 北京市"_s);
}

// Both a path that does not exist and an existing directory must throw std::runtime_error, since
// neither can be read as a file.
TEST(ReadDivisionLines, UnreadableFileThrows) {
    QTemporaryDir dir;
    for (const QString& path : {dir.filePath(u"missing.txt"_s), dir.path()}) {
        SCOPED_TRACE(qPrintable(path));
        EXPECT_THROW(readDivisionLines(path), std::runtime_error);
    }
}
