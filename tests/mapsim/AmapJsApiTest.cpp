// The simulated map JavaScript API, driven in a real browser page by the program's own start
// page and the Amap driver's scripts.
#include "ScriptedPage.h"
#include "sources/amap/AmapScripts.h"
#include "support/MapSim.h"

#include "net/ServiceHosts.h"
#include "sources/amap/AmapStartPage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Calls = QList<QStringList>;

// SetUp starts from the simulator, writes its hosts file into a temporary folder and reads
// ServiceHosts back from there. It then loads the program's start page with those hosts, so the
// page's AMap object talks to the simulator. The final check proves AMap was defined before any
// test runs scripts.
class AmapJsApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_sim.isRunning()) << m_sim.errorString().toStdString();
        ASSERT_TRUE(m_sim.writeHostsIni(m_folder.path()));
        m_hosts = ServiceHosts::forWorkingFolder(m_folder.path());
        // about:blank as the base URL gives the page no origin of its own to resolve relative
        // links against.
        ASSERT_TRUE(m_page.setHtml(amapStartPage(m_hosts), QUrl(QStringLiteral("about:blank"))));
        ASSERT_EQ(m_page.evaluate(QStringLiteral("typeof AMap")).toString(),
                  QStringLiteral("object"));
    }

    // The expected prefix of each row's fourth field; the scripts append the place id to it.
    QString placeBase() const { return m_hosts.base(u"amap_web"_s) + u"/place/"_s; }

    // Waits for the rows and the step the scripts are expected to send.
    void waitFor(qsizetype rows, const QString& step) {
        // The predicate ignores its argument and rereads the calls each time. An empty step means
        // only the row count is awaited, and the step must arrive as a call with that single
        // argument.
        const bool reached = m_page.waitForCalls([&](const Calls&) {
            return m_page.calls(QStringLiteral("setDataRow")).size() >= rows &&
                   (step.isEmpty() ||
                    m_page.calls(QStringLiteral("updateStep")).contains(QStringList{step}));
        });
        // A timeout fails the test but does not stop it; the row count reached is printed so the
        // later checks can be read against it.
        EXPECT_TRUE(reached) << "rows " << m_page.calls(QStringLiteral("setDataRow")).size();
    }

    MapSim m_sim;
    QTemporaryDir m_folder;
    // Defaults are only a placeholder until SetUp replaces them with the simulator's hosts.
    ServiceHosts m_hosts = ServiceHosts::defaults();
    ScriptedPage m_page;
};

// 广州市 has 12 points: the first page holds all of them, so after them it ends the job.
TEST_F(AmapJsApiTest, CitySearchHandsOverThePointsOfThePage) {
    // The trailing 1 is the number that AnAnswerForAnEarlierJobIsDropped passes to startJob for
    // its second search.
    m_page.run(AmapScripts::citySearch(1, QStringLiteral("广州市"), QStringLiteral("餐饮"),
                                       placeBase(), 1));
    waitFor(12, QStringLiteral("20"));
    const Calls rows = m_page.calls(QStringLiteral("setDataRow"));
    ASSERT_EQ(rows.size(), 12);
    // Row fields in order: name, phone, address, place link, longitude, latitude.
    EXPECT_EQ(rows[0],
              (QStringList{QStringLiteral("粤香楼(天河店)"), QStringLiteral("020-38801234"),
                           QStringLiteral("广州市天河区天河路208号"),
                           placeBase() + QStringLiteral("B0FF000001"), QStringLiteral("113.3245"),
                           QStringLiteral("23.1372")}));
    // A point without a phone arrives with an empty phone field, not a missing one.
    EXPECT_EQ(rows[5], (QStringList{QStringLiteral("兰州拉面(石牌店)"), QString(),
                                    QStringLiteral("广州市天河区石牌东路56号"),
                                    placeBase() + QStringLiteral("B0FF000006"),
                                    QStringLiteral("113.3367"), QStringLiteral("23.1301")}));
    EXPECT_EQ(rows[11][0], QStringLiteral("仁信双皮奶"));
    // Checks the very last call of any kind, so a step sent before the rows would fail here.
    EXPECT_EQ(m_page.calls().last(), (QStringList{u"updateStep"_s, u"20"_s}))
        << "the job ends after the page's points, not before";
}

// A job that ends while its page is on the way: the answer arrives once the next job is the
// page's current one and is dropped, rows and step alike; the next job's own answer is not.
TEST_F(AmapJsApiTest, AnAnswerForAnEarlierJobIsDropped) {
    m_page.run(AmapScripts::citySearch(1, QStringLiteral("广州市"), QStringLiteral("餐饮"),
                                       placeBase(), 1));
    // startJob(2) runs before the 广州市 answer returns, so that answer belongs to an earlier job
    // when it arrives.
    m_page.run(AmapScripts::startJob(2));
    m_page.run(AmapScripts::citySearch(1, QStringLiteral("苏州市"), QStringLiteral("餐饮"),
                                       placeBase(), 2));
    waitFor(5, QStringLiteral("20"));
    // Both answers are in (the callback runs as soon as its answer has arrived).
    ASSERT_TRUE(m_page.waitFor(u"performance.getEntriesByType('resource').filter(function(e){"
                               "return e.name.indexOf('/v3/place/text')>=0;}).length>=2"_s));
    // A round trip through the page, so any calls queued by the late 广州市 callback are in before
    // the rows are counted.
    m_page.evaluate(u"true"_s);
    const Calls rows = m_page.calls(QStringLiteral("setDataRow"));
    // Only the five 苏州市 rows remain; none of 广州市's twelve may leak in.
    ASSERT_EQ(rows.size(), 5);
    for (const QStringList& row : rows)
        EXPECT_TRUE(row[2].startsWith(QStringLiteral("苏州市"))) << row[2].toStdString();
    // Exactly one step, from the current job; the dropped answer must not add its own "20".
    EXPECT_EQ(m_page.calls(QStringLiteral("updateStep")), Calls{QStringList{u"20"_s}});
}

struct CityCase {
    const char* name;
    const char* city;
    const char* keyword;
    int page;
    qsizetype rows;
    // Compared as an exact single-argument updateStep call.
    const char* step; // "" when the script sends none
};

// gtest prints the case by its name instead of dumping the struct's bytes.
void PrintTo(const CityCase& c, std::ostream* os) {
    *os << c.name;
}

class AmapCitySearch : public AmapJsApiTest, public ::testing::WithParamInterface<CityCase> {};

TEST_P(AmapCitySearch, SendsTheRowsAndStepOfTheAnswer) {
    const CityCase& c = GetParam();
    m_page.run(AmapScripts::citySearch(c.page, QString::fromUtf8(c.city),
                                       QString::fromUtf8(c.keyword), placeBase(), 1));
    const QString step = QString::fromLatin1(c.step);
    waitFor(c.rows, step);
    EXPECT_EQ(m_page.calls(QStringLiteral("setDataRow")).size(), c.rows);
    const Calls steps = m_page.calls(QStringLiteral("updateStep"));
    // With an empty step the test also proves that no updateStep call was made at all.
    EXPECT_EQ(steps, step.isEmpty() ? Calls() : Calls{QStringList{step}});
}

// 北京市 酒店 has full pages up to 4 and 45 rows on page 5, so 245 places in all; page 6 is past them.
// 上海市 餐饮 has 860 places: page 17 still sends rows, and page 18 sends only step "5".
INSTANTIATE_TEST_SUITE_P(
    Answers, AmapCitySearch,
    ::testing::Values(CityCase{"Page17Of860", "上海市", "餐饮", 17, 50, ""},
                      CityCase{"Page18Of860SwitchesToAreas", "上海市", "餐饮", 18, 0, "5"},
                      CityCase{"FullPageBeforeTheCountIsIn", "北京市", "酒店", 4, 50, ""},
                      CityCase{"PageThatCompletesTheCountEndsTheJob", "北京市", "酒店", 5, 45,
                               "20"},
                      CityCase{"PagePastTheCountEndsTheJob", "北京市", "酒店", 6, 0, "20"},
                      CityCase{"NothingFoundEndsTheJob", "许昌市", "餐饮", 1, 0, "20"},
                      CityCase{"CityKeepsOutNeighbours", "苏州市", "餐饮", 1, 5, "20"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AmapJsApiTest, AreaListReportsEveryBusinessArea) {
    m_page.run(AmapScripts::areaList(QStringLiteral("上海市")));
    ASSERT_TRUE(m_page.waitForCalls(
        [&](const Calls&) { return m_page.calls(QStringLiteral("setSearchArea")).size() >= 8; }));
    // The first call must be the step, before any setSearchArea.
    EXPECT_EQ(m_page.calls().first(),
              (QStringList{u"updateStep"_s, u"3"_s})); // sent before any area
    // 黄浦区 has no sub-areas, hence "NA". A missing centre coordinate arrives as the text "NaN", as
    // for 漕河泾 and 世博.
    const Calls expected{
        {u"上海市"_s, u"NA"_s, u"黄浦区"_s, u"121.484443"_s, u"31.231763"_s},
        {u"上海市"_s, u"徐汇区"_s, u"徐家汇"_s, u"121.4374"_s, u"31.1951"_s},
        {u"上海市"_s, u"徐汇区"_s, u"漕河泾"_s, u"121.4021"_s, u"NaN"_s},
        {u"上海市"_s, u"嘉定区"_s, u"安亭"_s, u"121.162"_s, u"31.294"_s},
        {u"上海市"_s, u"嘉定区"_s, u"嘉定新城"_s, u"121.25"_s, u"31.36"_s},
        {u"上海市"_s, u"浦东新区"_s, u"陆家嘴"_s, u"121.506377"_s, u"31.245105"_s},
        {u"上海市"_s, u"浦东新区"_s, u"张江"_s, u"121.587"_s, u"31.204"_s},
        {u"上海市"_s, u"浦东新区"_s, u"世博"_s, u"NaN"_s, u"31.186"_s},
    };
    EXPECT_EQ(m_page.calls(QStringLiteral("setSearchArea")), expected);
}

// The 148 nearby points fill pages 1 to 3 (50, 50, 48), so page 4 is empty and sends the single
// step "3". Dropping the five 苏州市 points leaves 143 rows.
TEST_F(AmapJsApiTest, AreaSearchPagesUntilEmptyAndKeepsOnlyTheAreaCity) {
    // Four pages at once, as the driver's ticks would request them: 148 points lie within
    // 6000 m of 安亭, five of them in 苏州市.
    for (int page = 1; page <= 4; ++page)
        m_page.run(AmapScripts::areaSearch(page, QStringLiteral("餐饮"), QStringLiteral("121.162"),
                                           QStringLiteral("31.294"), QStringLiteral("上海市"),
                                           placeBase(), 1));
    waitFor(143, QStringLiteral("3"));
    const Calls rows = m_page.calls(QStringLiteral("setDataRow"));
    EXPECT_EQ(rows.size(), 143);
    for (const QStringList& row : rows)
        EXPECT_TRUE(row[2].startsWith(QStringLiteral("上海市嘉定区墨玉路")))
            << row[2].toStdString();
    EXPECT_EQ(m_page.calls(QStringLiteral("updateStep")), Calls{QStringList{u"3"_s}});
}

struct FailureCase {
    const char* name;
    const char* fault;
    bool areaSearch;
    // Step expected after the failed search.
    const char* step;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class AmapFailures : public AmapJsApiTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AmapFailures, FailedSearchMovesTheStepOn) {
    const FailureCase& c = GetParam();
    // setFault returning false means the simulator did not accept the fault name.
    ASSERT_TRUE(m_sim.setFault(QString::fromLatin1(c.fault)));
    // The area case uses "none" as its fault and a NaN latitude, 漕河泾's centre, so the failure
    // comes from the missing coordinate alone.
    m_page.run(c.areaSearch ? AmapScripts::areaSearch(
                                  1, QStringLiteral("餐饮"), QStringLiteral("121.4021"),
                                  QStringLiteral("NaN"), QStringLiteral("上海市"), placeBase(), 1)
                            : AmapScripts::citySearch(1, QStringLiteral("广州市"),
                                                      QStringLiteral("餐饮"), placeBase(), 1));
    // With zero rows the row condition holds at once, so only the step is awaited.
    waitFor(0, QString::fromLatin1(c.step));
    EXPECT_TRUE(m_page.calls(QStringLiteral("setDataRow")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Faults, AmapFailures,
                         ::testing::Values(FailureCase{"InvalidKey", "invalidkey", false, "20"},
                                           FailureCase{"BrokenJson", "brokenjson", false, "20"},
                                           FailureCase{"Http500", "http500", false, "20"},
                                           FailureCase{"AreaCentreWithoutLatitude", "none", true,
                                                       "3"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The search within bounds of the API imitation: the page sends the rectangle south-west corner
// first, pages as the city search does, and hands back only places inside the rectangle.
TEST_F(AmapJsApiTest, SearchInBoundsPagesThePlacesInsideTheRectangle) {
    // Clearing first means exactly this search's request is counted below.
    m_sim.clearRequests();
    // The two corners are given in the two forms the imitation accepts, an AMap.LngLat and a plain
    // [lng, lat] array.
    m_page.run(uR"(AMap.plugin("AMap.PlaceSearch", function () {
        var search = new AMap.PlaceSearch({pageSize: 50, pageIndex: 2});
        var bounds = new AMap.Bounds(new AMap.LngLat(121.40, 31.15), [121.55, 31.30]);
        search.searchInBounds("餐饮", bounds, function (status, result) {
            var pois = result.poiList.pois;
            window.boundsAnswer = {
                status: status, count: result.poiList.count, page: result.poiList.pageIndex,
                size: pois.length,
                inside: pois.every(function (p) { return bounds.contains(p.location); })
            };
        });
    });)"_s);
    ASSERT_TRUE(m_page.waitFor(u"window.boundsAnswer !== undefined"_s));
    const QVariantMap answer = m_page.evaluate(u"window.boundsAnswer"_s).toMap();
    EXPECT_EQ(answer[u"status"_s].toString(), u"complete"_s);
    // 上海市's 860 places of 餐饮 lie around six spots; four of them are in this rectangle.
    EXPECT_GT(answer[u"count"_s].toInt(), 100);
    EXPECT_LT(answer[u"count"_s].toInt(), 860);
    EXPECT_EQ(answer[u"page"_s].toInt(), 2);
    // For page 2 the size is whatever is left after the first 50, capped at 50; for example a
    // count of 70 gives 20.
    EXPECT_EQ(answer[u"size"_s].toInt(), std::min(50, answer[u"count"_s].toInt() - 50));
    EXPECT_TRUE(answer[u"inside"_s].toBool());
    const QStringList requests = m_sim.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].startsWith(u"/v3/place/polygon?"_s)) << qPrintable(requests[0]);
    // The south-west corner comes first, and numbers lose trailing zeros, so 121.40 is sent as
    // 121.4.
    EXPECT_TRUE(requests[0].contains(u"polygon=121.4,31.15|121.55,31.3"_s)) << qPrintable(requests[0]);
    // pageSize becomes offset and pageIndex becomes page in the request.
    EXPECT_TRUE(requests[0].contains(u"offset=50&page=2"_s)) << qPrintable(requests[0]);
}

} // namespace
