// The division rectangles the program carries, and their lookup by the names jobs carry.
#include "DeliveredCityArea.h"

#include "settings/DivisionBounds.h"
#include "settings/DivisionList.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

bool inside(const SearchArea& inner, const SearchArea& outer) {
    return inner.west >= outer.west && inner.east <= outer.east && inner.south >= outer.south &&
           inner.north <= outer.north;
}

} // namespace

TEST(DivisionBounds, EveryDivisionOfTheListHasASensibleRectangleInsideItsProvince) {
    const QStringList lines = decodeDivisionLines(deliveredCityAreaBytes());
    ASSERT_GT(lines.size(), 3000);
    const DivisionBounds& bounds = DivisionBounds::builtIn();
    for (const QString& line : lines) {
        const QString code = divisionCode(line);
        const std::optional<SearchArea> area = bounds.byCode(code);
        ASSERT_TRUE(area) << qPrintable(line);
        // Within the country; no province spans more than Inner Mongolia's 29 degrees, no
        // prefecture or county more than a few degrees (呼伦贝尔市, the widest, about 11).
        EXPECT_TRUE(area->west >= 73 && area->east <= 136 && area->south >= 3 && area->north <= 54)
            << qPrintable(line);
        EXPECT_LT(area->width(), code.endsWith(u"0000"_s) ? 30 : 15) << qPrintable(line);
        EXPECT_GT(area->width(), 0) << qPrintable(line);
        EXPECT_GT(area->height(), 0) << qPrintable(line);
        const std::optional<SearchArea> province = bounds.byCode(code.left(2) + u"0000"_s);
        ASSERT_TRUE(province);
        EXPECT_TRUE(inside(*area, *province)) << qPrintable(line);
        if (!code.endsWith(u"00"_s)) {
            const std::optional<SearchArea> prefecture = bounds.byCode(code.left(4) + u"00"_s);
            if (prefecture) {
                EXPECT_TRUE(inside(*area, *prefecture)) << qPrintable(line);
            }
        }
    }
}

TEST(DivisionBounds, RectanglesHoldTheirCitysKnownCentre) {
    const DivisionBounds& bounds = DivisionBounds::builtIn();
    struct Case {
        QString city;
        QString district;
        double lng;
        double lat;
    };
    const Case cases[] = {
        {u"广州市"_s, {}, 113.264, 23.129},          // the city hall
        {u"广州市"_s, u"天河区"_s, 113.361, 23.124},  // Tianhe's centre
        {u"北京市"_s, u"东城区"_s, 116.397, 39.908},  // Tian'anmen
        {u"上海"_s, u"崇明区"_s, 121.397, 31.623},
        {u"新疆 乌鲁木齐市"_s, {}, 87.617, 43.826},
        {u"河南省许昌市"_s, u"建安区"_s, 113.822, 34.125}, // renamed from 许昌县 since the outlines
        {u"仙桃市"_s, {}, 113.454, 30.362},            // a county-level city under its province
        {u"济南市"_s, u"莱芜区"_s, 117.676, 36.214},   // a prefecture merged into another
    };
    for (const Case& c : cases) {
        const std::optional<SearchArea> area = bounds.area(c.city, c.district);
        ASSERT_TRUE(area) << qPrintable(c.city + c.district);
        EXPECT_TRUE(area->contains(c.lng, c.lat)) << qPrintable(c.city + c.district);
    }
}

TEST(DivisionBounds, NamesAsJobsCarryThemFindTheSameCity) {
    const DivisionBounds& bounds = DivisionBounds::builtIn();
    const std::optional<SearchArea> guangzhou = bounds.byCode(u"440100"_s);
    ASSERT_TRUE(guangzhou);
    for (const QString& entry : {u"广州市"_s, u"广州"_s, u"广东 广州市"_s, u"广东省 广州市"_s,
                                 u"广东广州"_s, u"广东省广州市"_s, u" 广州市 "_s})
        EXPECT_EQ(bounds.city(entry), guangzhou) << qPrintable(entry);
    EXPECT_EQ(bounds.city(u"北京"_s), bounds.byCode(u"110000"_s));
    EXPECT_EQ(bounds.city(u"广西 南宁市"_s), bounds.byCode(u"450100"_s));
    EXPECT_EQ(bounds.city(u"延边"_s), bounds.byCode(u"222400"_s));
    // A city whose name starts with its province's, with and without the province.
    EXPECT_EQ(bounds.city(u"吉林市"_s), bounds.byCode(u"220200"_s));
    EXPECT_EQ(bounds.city(u"吉林 吉林市"_s), bounds.byCode(u"220200"_s));
    EXPECT_EQ(bounds.city(u"辽宁朝阳"_s), bounds.byCode(u"211300"_s));
    // The same district name in two cities: each city finds its own.
    EXPECT_EQ(bounds.district(u"北京市"_s, u"朝阳区"_s), bounds.byCode(u"110105"_s));
    EXPECT_EQ(bounds.district(u"长春市"_s, u"朝阳区"_s), bounds.byCode(u"220104"_s));
    EXPECT_EQ(bounds.district(u"广州市"_s, u"天河"_s), bounds.byCode(u"440106"_s));
    // A county of a municipality outside its urban group.
    EXPECT_EQ(bounds.district(u"重庆市"_s, u"城口县"_s), bounds.byCode(u"500229"_s));
}

TEST(DivisionBounds, UnknownOrAmbiguousNamesGiveNothing) {
    const DivisionBounds& bounds = DivisionBounds::builtIn();
    for (const QString& entry : {u""_s, u"火星市"_s, u"州市"_s, u"朝阳区"_s, u"市辖区"_s, u"广东"_s})
        EXPECT_FALSE(bounds.city(entry)) << qPrintable(entry);
    EXPECT_FALSE(bounds.district(u"广州市"_s, u"朝阳区"_s));  // another city's district
    EXPECT_FALSE(bounds.district(u"广州市"_s, u"市辖区"_s));  // a group line, no unit
    EXPECT_FALSE(bounds.district(u"火星市"_s, u"天河区"_s));
    EXPECT_FALSE(bounds.district(u"仙桃市"_s, u"天河区"_s));
}

TEST(DivisionBounds, EveryBeijingDistrictLiesInsideBeijing) {
    const DivisionBounds& bounds = DivisionBounds::builtIn();
    const std::optional<SearchArea> beijing = bounds.city(u"北京市"_s);
    ASSERT_TRUE(beijing);
    const QStringList lines = decodeDivisionLines(deliveredCityAreaBytes());
    const QStringList districts = expandDistricts(u"北京市"_s, lines, true);
    ASSERT_EQ(districts.size(), 16);
    for (const QString& district : districts) {
        const std::optional<SearchArea> area = bounds.district(u"北京市"_s, district);
        ASSERT_TRUE(area) << qPrintable(district);
        EXPECT_TRUE(inside(*area, *beijing)) << qPrintable(district);
        EXPECT_LT(area->width(), beijing->width()) << qPrintable(district);
    }
}

TEST(DivisionBounds, MalformedLinesAreSkipped) {
    const DivisionBounds bounds = DivisionBounds::fromText(
        "110000 北京市 115.4 39.4 117.5 41.0\n"
        "110101 东城区 116.3 39.8\n"               // cut short
        "110102 西城区 116.4 x 116.3 39.9\n"       // not a number
        "110105 朝阳区 117.0 39.8 116.3 39.9\n"    // west past east
        "110106 丰台区 116.1 39.7 116.4 39.9\r\n"
        "110106 丰台区 0 0 1 1\n");                // a code given twice keeps the first
    EXPECT_TRUE(bounds.byCode(u"110000"_s));
    EXPECT_FALSE(bounds.byCode(u"110101"_s));
    EXPECT_FALSE(bounds.byCode(u"110102"_s));
    EXPECT_FALSE(bounds.byCode(u"110105"_s));
    EXPECT_EQ(bounds.byCode(u"110106"_s), (SearchArea{116.1, 39.7, 116.4, 39.9}));
    EXPECT_EQ(bounds.district(u"北京"_s, u"丰台区"_s), (SearchArea{116.1, 39.7, 116.4, 39.9}));
}
