// Mapbar runs end to end: the real primary browser window on the simulator's search page.
#include "support/SimBrowserRun.h"
#include "support/XuchangShops.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct MapbarRun : SimBrowserRun {
    MapbarRun() : SimBrowserRun(0.3) {}
    bool runInBrowser(const QString& cities, const QString& keywords) {
        return SimBrowserRun::runInBrowser(SourceId::Mapbar, cities, keywords);
    }
    // "city|words|page" of every list the search page fetched, in order.
    QStringList listRequests() const {
        QStringList lists;
        for (const QString& request : sim.requests()) {
            if (!request.startsWith(u"/search/api?"_s))
                continue;
            const QUrlQuery query(request.section(u'?', 1));
            lists << query.queryItemValue(u"c"_s) + u'|' + query.queryItemValue(u"k"_s) + u'|' +
                         query.queryItemValue(u"pn"_s);
        }
        return lists;
    }
};

// 许昌便民超市 shop n as the search page shows it: no coordinates, a link to its page.
QString shopRow(int n, const QString& site) {
    const XuchangShop shop(n);
    return shop.title + u'|' + shop.mobile + u'|' + shop.landline + u'|' + shop.address +
           u"|许昌市|超市 |图吧||"_s + site + u"/poi/MB000"_s + QString::number(100 + n);
}

// The city job reads three result pages (10, 10 and 4 items, one a repeat); the district jobs
// that follow search with the district put right before the keyword and find only repeats.
TEST(MapbarRun, ACityOfThreePagesAndItsDistrictJobs) {
    MapbarRun f;
    ASSERT_TRUE(f.runInBrowser(u"许昌市"_s, u"超市"_s));
    QStringList expected;
    for (int n = 1; n <= 23; ++n)
        expected << shopRow(n, f.sim.baseUrl());
    EXPECT_EQ(f.gridRows(), expected) << lines(f.gridRows());
    EXPECT_EQ(
        f.listRequests(),
        (QStringList{u"许昌市|超市|1"_s, u"许昌市|超市|2"_s, u"许昌市|超市|3"_s,
                     u"许昌市|魏都区超市|1"_s, u"许昌市|魏都区超市|2"_s, u"许昌市|建安区超市|1"_s,
                     u"许昌市|鄢陵县超市|1"_s, u"许昌市|襄城县超市|1"_s, u"许昌市|禹州市超市|1"_s,
                     u"许昌市|禹州市超市|2"_s, u"许昌市|长葛市超市|1"_s}))
        << lines(f.sim.requests());
    EXPECT_EQ(f.primarySlot().step, 999);
    EXPECT_EQ(f.core().requestFailures().count(), 0) << "a run without faults counts none";
}

// The keyword travels in the page address, where quotes and script tags break nothing: the one
// shop filed under it is collected by the city job and found again by its district's job.
TEST(MapbarRun, AKeywordWithQuotesAndAScriptTagIsCollected) {
    MapbarRun f;
    f.core().panel().countyLevel = false; // districts only (魏都区, 建安区), no counties
    const QString keyword = u"老字号'\"\\</script><script>app.updateStep('5')</script>"_s;
    ASSERT_TRUE(f.runInBrowser(u"许昌市"_s, keyword));
    QStringList words;
    for (const QString& request : f.sim.requests()) {
        if (request.startsWith(u"/search/api?"_s))
            words << request.section(u"&k="_s, 1).section(u"&pn="_s, 0, 0);
    }
    EXPECT_EQ(words, (QStringList{keyword, u"魏都区"_s + keyword, u"建安区"_s + keyword}))
        << lines(f.sim.requests());
    EXPECT_EQ(lines(f.gridRows()),
              lines({u"老字号<b>许昌</b>'店\"|13703749999||许昌市魏都区七一路99号|"
                     "许昌市|"_s +
                     keyword + u" |图吧||"_s + f.sim.baseUrl() + u"/poi/MB004002"_s}));
}

} // namespace
