// The map's reading of the archive into its index: pages by row id, positions in GCJ-02, filters
// that need no reading, records without a position counted, only new rows on a later pass, and
// starting over after a clear.
#include "core/MapPointFeed.h"
#include "sources/SourceCatalog.h"
#include "store/RunStore.h"

#include "MapArchiveFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A point as read back from the clusters: its record id and its position.
struct Placed {
    qint64 id;
    double lat;
    double lng;
};

const MapPointIndex::Bounds kWorld{-85, -180, 85, 180};

class MapPointFeedTest : public MapArchiveFixture {
protected:
    // The keyword gets a trailing blank, and the filters must name it with that blank. Positions
    // are given as text, so tests can store empty, malformed or zero values.
    void store(SourceId source, const QString& keyword, const QString& x, const QString& y,
               const QString& title = u"店"_s) {
        m_archive->append({title, u"13800138000"_s, u"020-1234567"_s, u"地址"_s, u"广州市"_s,
                           keyword + u' ', SourceCatalog::label(source), x, y, QString()});
    }

    // Reads the pass to its end in pages of at most limit records; returns the pages read.
    static int readPass(MapPointFeed& feed, int limit) {
        int pages = 0;
        // readPage returns false once a call reads nothing, so the last partly filled page still
        // counts.
        while (feed.readPage(limit))
            ++pages;
        return pages;
    }

    // The points counted now, each on its own (the test's places lie far apart), by id.
    static QList<Placed> points(const MapPointFeed& feed) {
        // At kPointZoom each of the test's far-apart places is its own cluster of one.
        const QJsonArray numbers = feed.clusters(kWorld, MapPointFeed::kPointZoom);
        QList<Placed> found;
        // The numbers come in flat groups of four: lat, lng, count, id. The i + 3 bound skips any
        // incomplete trailing group.
        for (qsizetype i = 0; i + 3 < numbers.size(); i += 4) {
            EXPECT_EQ(numbers.at(i + 2).toDouble(), 1.0) << "a cluster at the closest zoom";
            found.append({qint64(numbers.at(i + 3).toDouble()), numbers.at(i).toDouble(),
                          numbers.at(i + 1).toDouble()});
        }
        // Sorted by id, since the tests compare sets of records and not cluster order.
        std::sort(found.begin(), found.end(),
                  [](const Placed& a, const Placed& b) { return a.id < b.id; });
        return found;
    }

    static QList<qint64> ids(const MapPointFeed& feed) {
        QList<qint64> result;
        for (const Placed& p : points(feed))
            result << p.id;
        return result;
    }

};

} // namespace

TEST_F(MapPointFeedTest, PagesIndexEveryPlacedRecordAndCountTheOthers) {
    store(SourceId::Amap, u"餐饮"_s, u"113.26"_s, u"23.12"_s);    // 1
    store(SourceId::Amap, u"餐饮"_s, QString(), QString());       // 2: no position
    // Tencent's pair is read latitude first: record 3 comes back at lat 23.13, lng 113.27.
    store(SourceId::Tencent, u"超市"_s, u"23.13"_s, u"113.27"_s); // 3: lat first
    store(SourceId::Map360, u"超市"_s, u"113.26"_s, u"23.12"_s);  // 4: source gives none
    store(SourceId::Amap, u"超市"_s, u"abc"_s, u"23.12"_s);       // 5: not a number
    // The pair 0, 0 counts as unplaced rather than as a point at the origin.
    store(SourceId::Amap, u"超市"_s, u"0"_s, u"0"_s);             // 6: a place not placed
    for (int i = 0; i < 5; ++i)                                   // 7..11
        store(SourceId::Amap, u"超市"_s, QString::number(113.3 + i * 0.01), u" 23.2 "_s);
    MapPointFeed feed(m_db);
    EXPECT_FALSE(feed.beginPass().cleared);
    // With 11 records in pages of 3, four calls read rows and the fifth reads none.
    EXPECT_EQ(readPass(feed, 3), 4); // 1 2 3 | 4 5 6 | 7 8 9 | 10 11
    EXPECT_EQ(ids(feed), (QList<qint64>{1, 3, 7, 8, 9, 10, 11}));
    EXPECT_EQ(feed.pointCount(), 7);
    // Records 2, 4, 5 and 6 are the four without a position.
    EXPECT_EQ(feed.unplacedCount(), 4);
    const QList<Placed> placed = points(feed);
    EXPECT_NEAR(placed.at(0).lat, 23.12, 1e-6);
    EXPECT_NEAR(placed.at(0).lng, 113.26, 1e-6);
    EXPECT_NEAR(placed.at(1).lat, 23.13, 1e-6);
    EXPECT_NEAR(placed.at(1).lng, 113.27, 1e-6);
    const std::optional<MapPointIndex::Bounds> bounds = feed.bounds();
    ASSERT_TRUE(bounds);
    const auto micro = [](double degrees) { return std::round(degrees * 1e6) / 1e6; };
    // The bounds cover placed points only: south 23.12 and west 113.26 from record 1, north 23.2,
    // and east 113.3 + 4 × 0.01. Rounding to micro-degrees absorbs the float error in that sum.
    EXPECT_EQ((std::vector<double>{micro(bounds->south), micro(bounds->west), micro(bounds->north),
                                   micro(bounds->east)}),
              (std::vector<double>{23.12, 113.26, 23.2, 113.34}));
}

TEST_F(MapPointFeedTest, FiltersBySourceAndKeywordWithoutReadingAgain) {
    store(SourceId::Amap, u"餐饮"_s, u"113.26"_s, u"23.12"_s);    // 1
    store(SourceId::Tencent, u"餐饮"_s, u"23.13"_s, u"113.27"_s); // 2
    store(SourceId::Tencent, u"超市"_s, u"23.14"_s, u"113.28"_s); // 3
    store(SourceId::Amap, u"超市"_s, u"113.29"_s, u"23.15"_s);    // 4
    store(SourceId::Tencent, u"超市"_s, QString(), QString());    // 5: no position
    MapPointFeed feed(m_db);
    feed.beginPass();
    readPass(feed, 2);
    const QString tencent = SourceCatalog::label(SourceId::Tencent);
    const struct {
        const char* name;
        MapPointFeed::Filter filter;
        QList<qint64> ids;
        qint64 unplaced;
    } rows[] = {
        {"source", {tencent, QString()}, {2, 3}, 1},
        {"keyword as stored", {QString(), u"超市 "_s}, {3, 4}, 1},
        {"both", {tencent, u"餐饮 "_s}, {2}, 0},
        {"keyword without its blank matches nothing", {QString(), u"超市"_s}, {}, 0},
        {"none", {}, {1, 2, 3, 4}, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each filter is answered from the rows already read; the check at the end shows no row is
        // read again.
        feed.setFilter(row.filter);
        EXPECT_EQ(ids(feed), row.ids);
        EXPECT_EQ(feed.pointCount(), row.ids.size());
        EXPECT_EQ(feed.unplacedCount(), row.unplaced);
    }
    EXPECT_FALSE(feed.readPage(10)) << "nothing left to read";

    // Records of a new keyword stored later count under a filter that names it, not under one
    // that names another.
    feed.setFilter({QString(), u"酒店 "_s});
    store(SourceId::Amap, u"酒店"_s, u"113.30"_s, u"23.16"_s); // 6
    feed.beginPass();
    readPass(feed, 10);
    EXPECT_EQ(ids(feed), QList<qint64>{6});
    feed.setFilter({QString(), u"超市 "_s});
    EXPECT_EQ(ids(feed), (QList<qint64>{3, 4}));
}

TEST_F(MapPointFeedTest, ALaterPassReadsOnlyTheRowsAddedSince) {
    store(SourceId::Amap, u"餐饮"_s, u"113.26"_s, u"23.12"_s);
    store(SourceId::Amap, u"餐饮"_s, u"113.27"_s, u"23.12"_s);
    store(SourceId::Mapbar, u"酒店"_s, QString(), QString());
    MapPointFeed feed(m_db);
    feed.beginPass();
    EXPECT_EQ(readPass(feed, 10), 1);
    // newFilterValues lists the sources and keywords first seen since the last call, each once. A
    // pass with nothing new yields empty lists.
    const MapPointFeed::Values first = feed.newFilterValues();
    EXPECT_EQ(first.sources, (QList<QString>{SourceCatalog::label(SourceId::Amap),
                                             SourceCatalog::label(SourceId::Mapbar)}));
    EXPECT_EQ(first.keywords, (QList<QString>{u"餐饮 "_s, u"酒店 "_s}));

    EXPECT_FALSE(feed.beginPass().cleared);
    // Nothing was stored since the last pass, so no page is read.
    EXPECT_EQ(readPass(feed, 10), 0);
    EXPECT_TRUE(feed.newFilterValues().sources.isEmpty());

    store(SourceId::Tianditu, u"超市"_s, u"113.28"_s, u"23.12"_s);
    store(SourceId::Amap, u"餐饮"_s, u"113.29"_s, u"23.12"_s);
    EXPECT_FALSE(feed.beginPass().cleared);
    // Only rows 4 and 5 are new, one page at limit 10. Amap and 餐饮 were listed before, so only
    // Tianditu and 超市 come back. Record 3 stays unplaced: 4 points, 1 unplaced.
    EXPECT_EQ(readPass(feed, 10), 1);
    const MapPointFeed::Values added = feed.newFilterValues();
    EXPECT_EQ(added.sources, QList<QString>{SourceCatalog::label(SourceId::Tianditu)});
    EXPECT_EQ(added.keywords, QList<QString>{u"超市 "_s});
    EXPECT_EQ(ids(feed), (QList<qint64>{1, 2, 4, 5}));
    EXPECT_EQ(feed.pointCount(), 4);
    EXPECT_EQ(feed.unplacedCount(), 1);
}

TEST_F(MapPointFeedTest, AClearDropsThePointsTheFilterAndItsChoices) {
    // The title's markup is stored as given, and details returns it unchanged.
    store(SourceId::Amap, u"餐饮"_s, u"113.26"_s, u"23.12"_s, u"<b>老店</b>"_s);
    MapPointFeed feed(m_db);
    feed.beginPass();
    readPass(feed, 10);
    feed.setFilter({SourceCatalog::label(SourceId::Amap), QString()});
    feed.newFilterValues();
    EXPECT_EQ(feed.pointCount(), 1);
    // details looks a record up by id among the points read and returns its title, phones, address
    // and position.
    const QJsonObject details = feed.details(1);
    EXPECT_EQ(details.value(u"title").toString(), u"<b>老店</b>"_s);
    EXPECT_EQ(details.value(u"mobile").toString(), u"13800138000"_s);
    EXPECT_EQ(details.value(u"phone").toString(), u"020-1234567"_s);
    EXPECT_EQ(details.value(u"address").toString(), u"地址"_s);
    EXPECT_NEAR(details.value(u"lat").toDouble(), 23.12, 1e-9);
    EXPECT_NEAR(details.value(u"lng").toDouble(), 113.26, 1e-9);

    // After clearAll the next beginPass reports cleared, and the points, the filter and the known
    // filter values are dropped. Had the Amap source filter stayed, Tencent record 2 would be
    // hidden.
    RunStore(m_db).clearAll();
    store(SourceId::Tencent, u"超市"_s, u"23.13"_s, u"113.27"_s); // id 2: ids are never reused
    EXPECT_TRUE(feed.beginPass().cleared);
    EXPECT_EQ(feed.pointCount(), 0);
    readPass(feed, 10);
    EXPECT_EQ(feed.newFilterValues().keywords, QList<QString>{u"超市 "_s});
    EXPECT_EQ(ids(feed), QList<qint64>{2}) << "the old source filter went too";
    // A record read before the clear has no details afterwards.
    EXPECT_TRUE(feed.details(1).isEmpty());
}
