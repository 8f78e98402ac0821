// The simulated Mapbar search page, read and paged by the Mapbar driver's two scripts.
#include "ScriptedPage.h"
#include "sources/mapbar/MapbarDriver.h"
#include "support/MapSim.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Calls = QList<QStringList>;

// Each test gets its own simulator and hidden page; a test opens one search address and then runs
// driver ticks on it.
class MapbarSearchPageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_sim.isRunning()) << m_sim.errorString().toStdString(); }

    // The search travels in the hash part of the address. For example, ("广州市", "餐饮", 1) opens
    // /search/#c=广州市&k=餐饮&pn=1&rn=10&wf=ls. The number is the page shown first.
    bool open(const QString& city, const QString& words, int page) {
        return m_page.load(QUrl(m_sim.baseUrl() + u"/search/#c="_s + city + u"&k="_s + words +
                                u"&pn="_s + QString::number(page) + u"&rn=10&wf=ls"_s));
    }

    // One tick of the driver: hand over the page, then click the next link.
    void tick() {
        // Clearing first leaves calls() with only this tick's harvest and next-page calls.
        m_page.clearCalls();
        m_page.evaluate(MapbarDriver::harvestScript() + u"true"_s);
        m_page.evaluate(MapbarDriver::nextPageScript() + u"true"_s);
    }

    // Returns the first argument of each setDataRow call recorded in the last tick, which is the
    // row's title.
    QStringList titles() {
        QStringList list;
        for (const QStringList& row : m_page.calls(u"setDataRow"_s))
            list.append(row.value(0));
        return list;
    }

    // True only when the single recorded updateStep call has argument "1". No call at all means
    // the next-page script found no link and the page stayed.
    bool movedOn() { return m_page.calls(u"updateStep"_s) == Calls{QStringList{u"1"_s}}; }

    MapSim m_sim;
    ScriptedPage m_page;
};

// Page one gives 10 rows and page two gives 2 rows with no next link. A third tick on the last
// page harvests the same two rows again, so ticking past the end repeats the page rather than
// emptying it.
TEST_F(MapbarSearchPageTest, TicksPageThroughTheResultList) {
    ASSERT_TRUE(open(u"广州市"_s, u"餐饮"_s, 1));
    tick();
    const Calls rows = m_page.calls(u"setDataRow"_s);
    ASSERT_EQ(rows.size(), 10);
    // A row is title, telephone, address, a detail link on the simulator, and two empty fields.
    EXPECT_EQ(rows[0],
              (QStringList{u"粤香楼(天河店)"_s, u"020-38801234"_s, u"广州市天河区天河路208号"_s,
                           m_sim.baseUrl() + u"/poi/MB000001"_s, QString(), QString()}));
    // A point without a telephone gives an empty second field, while title and address are still
    // filled.
    EXPECT_EQ(rows[5].mid(0, 3),
              (QStringList{u"兰州拉面(石牌店)"_s, QString(), u"广州市天河区石牌东路56号"_s}));
    EXPECT_TRUE(movedOn());

    tick();
    EXPECT_EQ(titles(), (QStringList{u"南信甜品"_s, u"仁信双皮奶"_s}));
    EXPECT_FALSE(movedOn()); // the last page has no ">" link

    tick();
    EXPECT_EQ(titles(), (QStringList{u"南信甜品"_s, u"仁信双皮奶"_s}));
}

// `count` is always checked, `titles` only when not empty, and `hasNext` is compared with
// movedOn() after one tick.
struct SearchCase {
    const char* name;
    const char* city;
    const char* words;
    int page;
    QStringList titles; // empty: checked by count only
    qsizetype count;
    bool hasNext;
};

void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class MapbarSearches : public MapbarSearchPageTest,
                       public ::testing::WithParamInterface<SearchCase> {};

TEST_P(MapbarSearches, ShowsThePageOfTheHashAddress) {
    const SearchCase& c = GetParam();
    ASSERT_TRUE(open(QString::fromUtf8(c.city), QString::fromUtf8(c.words), c.page));
    tick();
    EXPECT_EQ(titles().size(), c.count);
    if (!c.titles.isEmpty()) {
        EXPECT_EQ(titles(), c.titles);
    }
    EXPECT_EQ(movedOn(), c.hasNext);
}

// arg pads the number to two digits with '0', so shop(3) gives "许昌便民超市(第03店)".
QString shop(int n) {
    return u"许昌便民超市(第%1店)"_s.arg(n, 2, 10, QChar(u'0'));
}

// The cases cover a district written before the keyword, a district with no points, the third page
// of a 24-point job, a middle and the last page of a large set, and an unknown city.
INSTANTIATE_TEST_SUITE_P(
    Addresses, MapbarSearches,
    ::testing::Values(SearchCase{"DistrictBeforeKeyword",
                                 "广州市",
                                 "越秀区餐饮",
                                 1,
                                 {u"莲香楼"_s, u"银记肠粉(文明路店)"_s, u"惠食佳(越秀店)"_s,
                                  u"南信甜品"_s, u"仁信双皮奶"_s},
                                 5,
                                 false},
                      SearchCase{"DistrictWithoutPoints", "广州市", "海珠区餐饮", 1, {}, 0, false},
                      SearchCase{"RepeatedShopOnThirdPage",
                                 "许昌市",
                                 "超市",
                                 3,
                                 {shop(3), shop(21), shop(22), shop(23)},
                                 4,
                                 false},
                      SearchCase{"MiddleOfLargeSet", "上海市", "餐饮", 40, {}, 10, true},
                      SearchCase{"LastOfLargeSet", "上海市", "餐饮", 86, {}, 10, false},
                      SearchCase{"UnknownCity", "天津市", "餐饮", 1, {}, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
