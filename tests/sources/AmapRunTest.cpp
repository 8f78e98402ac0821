// Amap runs end to end: the real browser windows, the local start page and the simulator's
// Amap JavaScript API.
#include "sources/amap/AmapDriver.h"
#include "support/PhoneDigits.h"
#include "support/SimBrowserRun.h"

#include <QRegularExpression>
#include <QJsonArray>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct AmapRun : SimBrowserRun {
    AmapRun() : SimBrowserRun(0.4) { core().panel().countyLevel = false; }
    bool runInBrowser(const QString& cities, const QString& keywords) {
        return SimBrowserRun::runInBrowser(SourceId::Amap, cities, keywords);
    }
    // The values of one query parameter over the simulator's requests of one path.
    QStringList requested(const QString& path, const QString& parameter) const {
        const QRegularExpression value(u"[?&]"_s + parameter + u"=([^&]*)"_s);
        QStringList values;
        for (const QString& request : sim.requests()) {
            if (request.startsWith(path + u'?'))
                values << value.match(request).captured(1);
        }
        return values;
    }
};

// Ticks of the run's one job from the tick that asked for its last city page to the tick that
// ended the job (both traced), the asking tick not counted.
int ticksFromLastPageToJobEnd(const QStringList& log) {
    const qsizetype end = log.indexOf(QRegularExpression(u"^getKeyword= "_s));
    if (end < 0)
        return -1;
    static const QRegularExpression tick(u"^ step:(-?\\d+) "_s);
    int ticks = 0;
    for (qsizetype i = end; i >= 0; --i) {
        const QRegularExpressionMatch m = tick.match(log.at(i));
        if (!m.hasMatch())
            continue;
        const int step = m.captured(1).toInt();
        if (step >= AmapDriver::PageLoadedFirst && step <= AmapDriver::CitySearch)
            return ticks;
        ++ticks;
    }
    return -1;
}

QStringList pageNumbers(int first, int last) {
    QStringList pages;
    for (int page = first; page <= last; ++page)
        pages << QString::number(page);
    return pages;
}

// A city of fewer than 800 points: every page is handed over, and the page that completes the
// service's count ends the job (and with it the run) within three ticks, instead of empty pages
// until the watchdog. 广州市 has 12 points: one page.
TEST(AmapRun, ACityUnderEightHundredEndsWithThePageThatCompletesItsCount) {
    AmapRun f;
    QStringList log;
    f.core().setLogSink([&log](const QString& line) { log << line; });
    ASSERT_TRUE(f.runInBrowser(u"广州市"_s, u"餐饮"_s));
    const QString place = f.sim.baseUrl() + u"/place/B0FF0000"_s;
    const QString tail = u"|广州市|餐饮 |高德|"_s;
    EXPECT_EQ(f.gridRows(),
              (QStringList{
                  u"粤香楼(天河店)||020-38801234|广州市天河区天河路208号"_s + tail +
                      u"113.3245,23.1372|"_s + place + u"01"_s,
                  u"点都德(天河北店)|13800138000|020-38802345|广州市天河区天河北路233号"_s + tail +
                      u"113.3302,23.1456|"_s + place + u"02"_s,
                  u"陶陶居(体育西店)||020-38803456|广州市天河区体育西路101号"_s + tail +
                      u"113.3218,23.139|"_s + place + u"03"_s,
                  u"太二酸菜鱼(正佳店)|13711112222 13833334444||广州市天河区天河路228号"_s + tail +
                      u"113.3271,23.1335|"_s + place + u"04"_s,
                  u"广州酒家(天河店)||020-87654321  020-87654322|广州市天河区林和西路9号"_s + tail +
                      u"113.3283,23.1478|"_s + place + u"05"_s,
                  u"潮汕牛肉火锅(岗顶店)|18912345678||广州市天河区天河路490号"_s + tail +
                      u"113.3501,23.1336|"_s + place + u"07"_s,
                  u"莲香楼||020-81888888|广州市越秀区北京路118号"_s + tail + u"113.269,23.125|"_s +
                      place + u"08"_s,
                  u"银记肠粉(文明路店)|13560001111|020-83331111|广州市越秀区文明路108号"_s + tail +
                      u"113.2795,23.1229|"_s + place + u"09"_s,
                  u"南信甜品||020-83335555 020-83336666|广州市越秀区中山四路99号"_s + tail +
                      u"113.277,23.1296|"_s + place + u"11"_s,
                  u"仁信双皮奶|13600002222||广州市越秀区北京路326号"_s + tail +
                      u"113.2711,23.1268|"_s + place + u"12"_s,
              }))
        << lines(f.gridRows());
    const int ticks = ticksFromLastPageToJobEnd(log);
    RecordProperty("ticksFromLastPageToJobEnd", ticks);
    EXPECT_GE(ticks, 1) << lines(log);
    EXPECT_LE(ticks, 3) << lines(log);
    // A page asked before the first one answered may follow it; no more than that.
    const QStringList pages = f.requested(u"/v3/place/text"_s, u"page"_s);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_LE(pages.size(), 3) << lines(pages);
    EXPECT_EQ(pages, pageNumbers(1, int(pages.size())));
    EXPECT_TRUE(f.requested(u"/v3/config/district"_s, u"keywords"_s).isEmpty());
    EXPECT_EQ(f.primarySlot().step, 999);
    EXPECT_EQ(f.core().requestFailures().count(), 0) << "a run without faults counts none";
}

// 上海市 has 860 points: pages 1 to 17 are handed over, page 18 turns to the business areas,
// and the points around each area that lie in 上海市 complete the city.
TEST(AmapRun, ACityOfEightHundredOrMoreIsCompletedAroundItsBusinessAreas) {
    AmapRun f;
    ASSERT_TRUE(f.runInBrowser(u"上海市"_s, u"餐饮"_s));

    EXPECT_EQ(f.requested(u"/v3/place/text"_s, u"page"_s).mid(0, 18), pageNumbers(1, 18));
    EXPECT_EQ(f.requested(u"/v3/config/district"_s, u"keywords"_s), QStringList{u"上海市"_s});
    QStringList centres = f.requested(u"/v3/place/around"_s, u"location"_s);
    centres.removeDuplicates();
    EXPECT_EQ(centres, (QStringList{u"121.484443,31.231763"_s, u"121.4374,31.1951"_s,
                                    u"121.4021,NaN"_s, u"121.162,31.294"_s, u"121.25,31.36"_s,
                                    u"121.506377,31.245105"_s, u"121.587,31.204"_s}));

    // Every point of the city with a telephone, once; none of 苏州市 found around 安亭.
    const QStringList brands = {u"本帮面馆"_s, u"小杨生煎"_s,   u"老盛昌汤包"_s,
                                u"南翔小笼"_s, u"避风塘茶楼"_s, u"沪上阿姨"_s};
    const QStringList spots = {u"陆家嘴"_s, u"张江"_s, u"外滩"_s,
                               u"徐家汇"_s, u"安亭"_s, u"嘉定新城"_s};
    QStringList expectedTitles;
    for (int n = 1; n <= 860; ++n) {
        if (n % 5 != 0)
            expectedTitles << brands.at(n % 6) + u'(' + spots.at(n % 6) + u'第' +
                                  u"%1"_s.arg(n, 3, 10, QChar(u'0')) + u"店)"_s;
    }
    QStringList titles;
    for (const QString& row : f.gridRows())
        titles << row.section(u'|', 0, 0);
    titles.sort();
    expectedTitles.sort();
    EXPECT_EQ(titles, expectedTitles);
    EXPECT_TRUE(f.gridRows().filter(u"苏州市"_s).isEmpty());
    EXPECT_EQ(f.gridRows().first(),
              u"小杨生煎(张江第001店)||021-66100001|上海市浦东新区张江路1号|上海市|餐饮 |高德|"
              "121.604,31.193|"_s +
                  f.sim.baseUrl() + u"/place/B0FF002001"_s);
}

// Quotes, a backslash and script tags in the keyword reach the service as typed and the page
// scripts stay intact: the one shop filed under that keyword is collected, its quoted name too.
TEST(AmapRun, AKeywordWithQuotesAndAScriptTagIsCollected) {
    AmapRun f;
    const QString keyword = u"老字号'\"\\</script><script>app.updateStep('5')</script>"_s;
    ASSERT_TRUE(f.runInBrowser(u"广州市"_s, keyword));
    EXPECT_EQ(f.requested(u"/v3/place/text"_s, u"keywords"_s).value(0), keyword);
    EXPECT_TRUE(f.requested(u"/v3/config/district"_s, u"keywords"_s).isEmpty());
    EXPECT_EQ(lines(f.gridRows()), lines({u"老字号\"陶陶\"茶楼's</script>||020-38809999|"
                                          "广州市天河区天河路1\\2号|广州市|"_s +
                                          keyword + u" |高德|113.3301,23.1401|"_s +
                                          f.sim.baseUrl() + u"/place/B0FF004001"_s}));
}

} // namespace

// A split run of Amap searches the city's rectangle in the page with searchInBounds, page by
// page, and collects every place of a clustered city once.
// An area page whose answer never comes in time (a slow machine, a map library that came late)
// is asked again once, instead of losing the whole area.
TEST(AmapRun, AnAreaPageThatIsNotAnsweredIsAskedAgain) {
    SimBrowserRun f(0.05);
    f.core().panel().splitAreas = true;
    // Longer than the driver waits for an answer at this pace.
    ASSERT_TRUE(f.sim.delayNextAnswer(u"/v3/place/polygon"_s, 4000));
    ASSERT_TRUE(f.runInBrowser(SourceId::Amap, u"广州市"_s, u"餐饮"_s));
    f.core().source().stopDrivers();
    EXPECT_EQ(f.core().archive().readAll().size(), 10);
    EXPECT_EQ(f.core().requestFailures().count(), 0) << f.core().panel().status.toStdString();
    EXPECT_GE(f.sim.requests().filter(u"/v3/place/polygon"_s).size(), 2);
}

TEST(AmapRun, ASplitRunSearchesTheCityRectangleInTheBrowser) {
    SimBrowserRun f(0.05, u"coverage"_s);
    f.core().panel().splitAreas = true;
    ASSERT_TRUE(f.runInBrowser(SourceId::Amap, u"厦门市"_s, u"餐饮"_s));
    f.core().source().stopDrivers();
    QSet<QString> phones;
    for (const CollectedRecord& r : f.core().archive().readAll())
        phones.insert(phoneDigits(r.mobile + r.phone));
    const QJsonArray places = f.sim.places(u"厦门市"_s, u"餐饮"_s).value_or(QJsonArray());
    ASSERT_EQ(places.size(), 2400);
    for (const QJsonValue& place : places)
        EXPECT_TRUE(phones.contains(phoneDigits(place[u"tel"].toString())))
            << place[u"name"].toString().toStdString();
    EXPECT_EQ(f.core().archive().readAll().size(), 2400) << "each place once";
    EXPECT_EQ(f.core().areaCoverage().searchedCount(), 1) << "under the cap: one area, paged";
    EXPECT_TRUE(f.core().panel().status.startsWith(u"已完成，搜索了 1 个区域，细分 0 个"_s))
        << f.core().panel().status.toStdString();
    const QStringList requests = f.sim.requests();
    EXPECT_EQ(requests.filter(u"/v3/place/polygon"_s).size(), 48) << "48 pages of 50";
    EXPECT_TRUE(requests.filter(u"/v3/place/text"_s).isEmpty()) << "no city search";
}
