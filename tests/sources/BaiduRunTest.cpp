// Baidu runs end to end: the real primary window types and pages in the simulator's home page,
// the driver captures the page's own search requests and its workers fetch them again.
#include "support/SimBrowserRun.h"
#include "support/XuchangShops.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct BaiduRun : SimBrowserRun {
    BaiduRun() : SimBrowserRun(0.3) {
        core().setLogSink([this](const QString& line) { log << line; });
    }
    // The simulator's answers to the search requests, as "qt|pn" in arrival order.
    QStringList searches() const {
        static const QRegularExpression qt(u"[?&]qt=(\\w+)"_s);
        static const QRegularExpression pn(u"&pn=(\\d+)&"_s);
        QStringList list;
        for (const QString& request : sim.requests()) {
            if (request.startsWith(u"/baidu/?newmap=1"_s))
                list << qt.match(request).captured(1) + u'|' + pn.match(request).captured(1);
        }
        return list;
    }
    QStringList log;
};

// Grid rows without the coordinate cell, and the coordinates apart as numbers.
struct RowsAndPlaces {
    QStringList rows;
    QList<std::pair<double, double>> places;
};

RowsAndPlaces split(const QStringList& gridRows) {
    RowsAndPlaces out;
    for (const QString& row : gridRows) {
        QStringList cells = row.split(u'|');
        const QStringList lngLat = cells.at(7).split(u',');
        out.places << std::pair{lngLat.value(0).toDouble(), lngLat.value(1).toDouble()};
        cells[7].clear();
        out.rows << cells.join(u'|');
    }
    return out;
}

} // namespace

// The city job: the first page comes from the captured first search, the rest from a paging
// worker that starts at page 0 again; the district jobs follow, and the run ends by itself.
TEST(BaiduRun, ACityWithDistrictJobsPagesThroughEveryResult) {
    BaiduRun f;
    f.core().panel().countyLevel = false;
    ASSERT_TRUE(f.runInBrowser(SourceId::Baidu, u"许昌市"_s, u"超市"_s));
    const RowsAndPlaces got = split(f.gridRows());
    QStringList expected;
    for (int n = 1; n <= 23; ++n) {
        const XuchangShop shop(n);
        expected << shop.title + u'|' + shop.mobile + u'|' + shop.landline + u'|' + shop.address +
                        u"|许昌市|超市 |百度||"_s;
        if (n <= got.places.size()) {
            EXPECT_NEAR(got.places[n - 1].first, shop.lng.toDouble(), 2e-6) << n;
            EXPECT_NEAR(got.places[n - 1].second, shop.lat.toDouble(), 2e-6) << n;
        }
    }
    EXPECT_EQ(lines(got.rows), lines(expected));
    const QStringList searches = f.searches();
    ASSERT_GE(searches.size(), 6) << lines(searches);
    // The page's own first search, its single-page worker's fetch of it, the page's own next
    // page, then the paging worker from page 0 on.
    EXPECT_EQ(searches.mid(0, 4), (QStringList{u"s|"_s, u"s|"_s, u"con|1"_s, u"con|0"_s}))
        << lines(searches);
    EXPECT_TRUE(searches.contains(u"con|0"_s) && searches.contains(u"con|2"_s)) << lines(searches);
    EXPECT_TRUE(f.log.contains(u"baidu step:17"_s));
    EXPECT_EQ(f.core().requestFailures().count(), 0) << "a run without faults counts none";
}

// 北京市 咖啡 fits one page: no next page, step 19 ends the job. The pinned Mercator pair comes
// out as 116.391759, 39.965401 and a point with an empty x keeps empty coordinates.
TEST(BaiduRun, AOnePageJobEndsAtStepNineteen) {
    BaiduRun f;
    f.core().panel().countyLevel = false;
    ASSERT_TRUE(f.runInBrowser(SourceId::Baidu, u"北京市"_s, u"咖啡"_s));
    QStringList byTitle = f.gridRows();
    byTitle.sort();
    ASSERT_EQ(byTitle.size(), 3) << lines(byTitle); // 书香咖啡 has no telephone
    EXPECT_TRUE(f.log.contains(u"baidu step:19"_s));
    const QString pinned = f.gridRows().filter(u"星河咖啡(北辰店)"_s).value(0);
    EXPECT_TRUE(pinned.endsWith(u"|百度|116.391759,39.965401|"_s)) << pinned.toStdString();
    const QString noPlace = f.gridRows().filter(u"无坐标咖啡"_s).value(0);
    EXPECT_TRUE(noPlace.endsWith(u"|百度||"_s)) << noPlace.toStdString();
}
