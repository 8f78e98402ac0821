#include "support/SimRun.h"
#include "support/XuchangShops.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString row(const QString& title, const QString& mobile, const QString& landline,
            const QString& address, const QString& city, const QString& keyword,
            const QString& xy) {
    return QStringList{title,          mobile,      landline, address,  city,
                       keyword + u' ', u"天地图"_s, xy,       QString()}
        .join(u'|');
}

// 广州市 餐饮 as the simulator holds it (addresses carry city and district): points without a phone
// are dropped, the point whose "lonlat" uses a comma keeps empty coordinates, a null element before
// 莲香楼 is skipped.
QStringList guangzhouRestaurants() {
    const QString c = u"广州市"_s, k = u"餐饮"_s;
    return {
        row(u"粤香楼(天河店)"_s, {}, u"020-38801234"_s, u"广州市天河区天河路208号"_s, c, k,
            u"113.3245,23.1372"_s),
        row(u"点都德(天河北店)"_s, u"13800138000"_s, u"020-38802345"_s,
            u"广州市天河区天河北路233号"_s, c, k, u"113.3302,23.1456"_s),
        row(u"陶陶居(体育西店)"_s, {}, u"020-38803456"_s, u"广州市天河区体育西路101号"_s, c, k,
            u"113.3218,23.139"_s),
        row(u"太二酸菜鱼(正佳店)"_s, u"13711112222 13833334444"_s, {}, u"广州市天河区天河路228号"_s,
            c, k, u"113.3271,23.1335"_s),
        row(u"广州酒家(天河店)"_s, {}, u"020-87654321  020-87654322"_s,
            u"广州市天河区林和西路9号"_s, c, k, {}),
        row(u"潮汕牛肉火锅(岗顶店)"_s, u"18912345678"_s, {}, u"广州市天河区天河路490号"_s, c, k,
            u"113.3501,23.1336"_s),
        row(u"莲香楼"_s, {}, u"020-81888888"_s, u"广州市越秀区北京路118号"_s, c, k,
            u"113.269,23.125"_s),
        row(u"银记肠粉(文明路店)"_s, u"13560001111"_s, u"020-83331111"_s,
            u"广州市越秀区文明路108号"_s, c, k, u"113.2795,23.1229"_s),
        row(u"南信甜品"_s, {}, u"020-83335555 020-83336666"_s, u"广州市越秀区中山四路99号"_s, c, k,
            u"113.277,23.1296"_s),
        row(u"仁信双皮奶"_s, u"13600002222"_s, {}, u"广州市越秀区北京路326号"_s, c, k,
            u"113.2711,23.1268"_s),
    };
}

// 许昌市 超市: 23 shops; the repeated shop 03 is dropped as a duplicate. Landline, mobile or both
// ("/" between them) by the shop number.
QStringList xuchangSupermarkets() {
    QStringList rows;
    for (int n = 1; n <= 23; ++n) {
        const XuchangShop shop(n);
        rows << row(shop.title, shop.mobile, shop.landline, shop.address, u"许昌市"_s, u"超市"_s,
                    shop.lng + u',' + shop.lat);
    }
    return rows;
}

// The `start` of every page asked for with this search text, in order.
QStringList starts(MapSim& sim, const QString& searchText) {
    QStringList found;
    for (const QString& request : sim.requests()) {
        if (!request.contains(u"\"keyWord\":\""_s + searchText + u'"'))
            continue;
        const qsizetype at = request.indexOf(u"\"start\":"_s);
        found << request.mid(at + 8, request.indexOf(u',', at) - at - 8);
    }
    return found;
}

} // namespace

TEST(TiandituRun, TwoCitiesAndTwoKeywordsGiveExactlyTheExpectedRows) {
    SimRun f;
    ASSERT_TRUE(f.sim.isRunning()) << f.sim.errorString().toStdString();
    ASSERT_TRUE(f.runToEnd(SourceId::Tianditu, u"广州市\n许昌市"_s, u"餐饮\n超市"_s));

    const QStringList expected = guangzhouRestaurants() + xuchangSupermarkets();
    EXPECT_EQ(lines(f.gridRows()), lines(expected));
    EXPECT_EQ(lines(f.archivedRows()), lines(expected));
    EXPECT_EQ(f.core().panel().recordCount, expected.size());
    EXPECT_EQ(f.core().panel().status, u"已完成"_s);
    EXPECT_EQ(f.primarySlot().step, 999);

    // The job search text goes as keyWord; a first page that holds the whole count is the
    // job's only page.
    EXPECT_EQ(starts(f.sim, u"广州市  餐饮 "_s), QStringList{u"0"_s});
}

struct LastPageCase {
    const char* name;
    QString city;
    QString keyword;
    QStringList starts;
};

void PrintTo(const LastPageCase& c, std::ostream* os) {
    *os << c.name;
}

class TiandituLastPage : public ::testing::TestWithParam<LastPageCase> {};

// A job ends on the tick after the page that completes the service's count (a number or, for
// 北京市, a text), or after the service's last start: within three ticks of its last page, and
// without asking for pages that can only be empty.
TEST_P(TiandituLastPage, AJobEndsWithinThreeTicksOfItsLastPage) {
    const LastPageCase& c = GetParam();
    SimRun f;
    QStringList log;
    f.core().setLogSink([&log](const QString& line) { log << line; });
    ASSERT_TRUE(f.runToEnd(SourceId::Tianditu, c.city, c.keyword));
    EXPECT_EQ(starts(f.sim, c.city + u"  "_s + c.keyword + u' '), c.starts);
    // The tick that asks a page traces the number of pages asked before it; every traced tick
    // after the last page's has the number of all of them.
    const QString afterLastPage = u"tianPageIndex:"_s + QString::number(c.starts.size());
    const qsizetype ticks = std::count_if(log.cbegin(), log.cend(), [&](const QString& line) {
        return line.endsWith(afterLastPage);
    });
    RecordProperty("ticksAfterLastPage", int(ticks));
    EXPECT_GE(ticks, 1) << lines(log);
    EXPECT_LE(ticks, 3) << lines(log);
    EXPECT_TRUE(log.contains(u"getKeyword= "_s)) << lines(log);
    EXPECT_EQ(f.core().panel().status, u"已完成"_s);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, TiandituLastPage,
    ::testing::Values(LastPageCase{"OnePageOfTwentyFour", u"许昌市"_s, u"超市"_s, {u"0"_s}},
                      LastPageCase{"CountAsText", u"北京市"_s, u"酒店"_s, {u"0"_s}},
                      LastPageCase{"NothingFound", u"许昌市"_s, u"餐饮"_s, {u"0"_s}},
                      LastPageCase{"TwoPagesUpToTheServicesLastStart", u"上海市"_s, u"餐饮"_s,
                                   {u"0"_s, u"300"_s}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TiandituRun, AQuoteInTheKeywordTravelsAsJsonStringContent) {
    SimRun f;
    ASSERT_TRUE(f.runToEnd(SourceId::Tianditu, u"广州市"_s, u"餐\"饮"_s));
    bool seen = false;
    for (const QString& request : f.sim.requests())
        seen = seen || request.contains(u"\"keyWord\":\"广州市  餐\\\"饮 \""_s);
    EXPECT_TRUE(seen) << f.sim.requests().join(u'\n').toStdString();
}
