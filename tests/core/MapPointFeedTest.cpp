// The map's reading of the archive: pages by row id, filters, only new rows on a later pass,
// and starting over after a clear.
#include "core/MapPointFeed.h"
#include "sources/SourceCatalog.h"
#include "store/DatabaseTables.h"
#include "store/RunStore.h"
#include "store/RecordArchive.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Placed {
    qint64 id;
    double lat;
    double lng;
};

class MapPointFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_db = QDir(m_folder.path()).filePath(u"dwz.db"_s);
        DatabaseTables::create(m_db);
        m_archive = std::make_unique<RecordArchive>(m_db);
    }

    void store(SourceId source, const QString& keyword, const QString& x, const QString& y,
               const QString& title = u"店"_s) {
        m_archive->append({title, u"13800138000"_s, u"020-1234567"_s, u"地址"_s, u"广州市"_s,
                           keyword + u' ', SourceCatalog::label(source), x, y, QString()});
    }

    // Every point of the pass, read in chunks of at most limit records.
    static QList<Placed> readPass(MapPointFeed& feed, int limit, int* chunks = nullptr) {
        QList<Placed> points;
        while (const std::optional<QByteArray> chunk = feed.nextChunk(limit)) {
            const QJsonArray numbers = QJsonDocument::fromJson(*chunk).array();
            EXPECT_EQ(numbers.size() % 3, 0);
            for (qsizetype i = 0; i + 2 < numbers.size(); i += 3)
                points.append({qint64(numbers.at(i).toDouble()), numbers.at(i + 1).toDouble(),
                               numbers.at(i + 2).toDouble()});
            if (chunks)
                ++*chunks;
        }
        return points;
    }

    static QList<qint64> ids(const QList<Placed>& points) {
        QList<qint64> result;
        for (const Placed& p : points)
            result << p.id;
        return result;
    }

    QTemporaryDir m_folder;
    QString m_db;
    std::unique_ptr<RecordArchive> m_archive;
};

} // namespace

TEST_F(MapPointFeedTest, PagesHandOverEveryPlacedRecordOnceInIdOrder) {
    store(SourceId::Amap, u"餐饮"_s, u"113.26"_s, u"23.12"_s);           // 1
    store(SourceId::Amap, u"餐饮"_s, QString(), QString());              // 2: no position
    store(SourceId::Tencent, u"超市"_s, u"23.13"_s, u"113.27"_s);        // 3: lat first
    store(SourceId::Map360, u"超市"_s, u"113.26"_s, u"23.12"_s);         // 4: source gives none
    for (int i = 0; i < 5; ++i)                                           // 5..9
        store(SourceId::Amap, u"超市"_s, QString::number(113.3 + i * 0.01), u"23.2"_s);
    MapPointFeed feed(m_db);
    EXPECT_TRUE(feed.beginPass().restart);
    int chunks = 0;
    const QList<Placed> points = readPass(feed, 3, &chunks);
    EXPECT_EQ(ids(points), (QList<qint64>{1, 3, 5, 6, 7, 8, 9}));
    EXPECT_EQ(chunks, 3); // 1 3 4 | 5 6 7 | 8 9
    EXPECT_EQ(feed.pointCount(), 7);
    EXPECT_DOUBLE_EQ(points.at(0).lat, 23.12);
    EXPECT_DOUBLE_EQ(points.at(0).lng, 113.26);
    EXPECT_DOUBLE_EQ(points.at(1).lat, 23.13);
    EXPECT_DOUBLE_EQ(points.at(1).lng, 113.27);
}

TEST_F(MapPointFeedTest, FiltersBySourceAndKeywordAndStartOverWhenChanged) {
    store(SourceId::Amap, u"餐饮"_s, u"113.26"_s, u"23.12"_s);    // 1
    store(SourceId::Tencent, u"餐饮"_s, u"23.13"_s, u"113.27"_s); // 2
    store(SourceId::Tencent, u"超市"_s, u"23.14"_s, u"113.28"_s); // 3
    store(SourceId::Amap, u"超市"_s, u"113.29"_s, u"23.15"_s);    // 4
    MapPointFeed feed(m_db);
    const QString tencent = SourceCatalog::label(SourceId::Tencent);
    const struct {
        const char* name;
        MapPointReader::Filter filter;
        QList<qint64> ids;
    } rows[] = {
        {"source", {tencent, QString()}, {2, 3}},
        {"keyword as stored", {QString(), u"超市 "_s}, {3, 4}},
        {"both", {tencent, u"餐饮 "_s}, {2}},
        {"keyword without its blank matches nothing", {QString(), u"超市"_s}, {}},
        {"none", {}, {1, 2, 3, 4}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        feed.setFilter(row.filter);
        EXPECT_TRUE(feed.beginPass().restart);
        EXPECT_EQ(ids(readPass(feed, 2)), row.ids);
    }
    feed.setFilter({});
    EXPECT_FALSE(feed.beginPass().restart) << "the same filter again continues";
}

TEST_F(MapPointFeedTest, ALaterPassReadsOnlyTheRowsAddedSince) {
    store(SourceId::Amap, u"餐饮"_s, u"113.26"_s, u"23.12"_s);
    store(SourceId::Amap, u"餐饮"_s, u"113.27"_s, u"23.12"_s);
    store(SourceId::Amap, u"酒店"_s, QString(), QString()); // no position: not a choice
    MapPointFeed feed(m_db);
    feed.beginPass();
    EXPECT_EQ(feed.newFilterValues(1).keywords, QList<QString>{u"餐饮 "_s}) << "one row id";
    EXPECT_FALSE(feed.filterValuesComplete());
    const MapPointReader::Values first = feed.newFilterValues();
    EXPECT_TRUE(feed.filterValuesComplete());
    EXPECT_EQ(first.sources, QList<QString>{SourceCatalog::label(SourceId::Amap)});
    EXPECT_EQ(first.keywords, QList<QString>{u"餐饮 "_s}) << "酒店 has no position";
    EXPECT_EQ(readPass(feed, 10).size(), 2);

    const MapPointFeed::PassStart idle = feed.beginPass();
    EXPECT_FALSE(idle.restart);
    EXPECT_TRUE(readPass(feed, 10).isEmpty());
    EXPECT_TRUE(feed.newFilterValues().sources.isEmpty());

    store(SourceId::Tianditu, u"超市"_s, u"113.28"_s, u"23.12"_s);
    store(SourceId::Amap, u"餐饮"_s, u"113.29"_s, u"23.12"_s);
    EXPECT_FALSE(feed.beginPass().restart);
    const MapPointReader::Values added = feed.newFilterValues();
    EXPECT_EQ(added.sources, (QList<QString>{SourceCatalog::label(SourceId::Tianditu),
                                             SourceCatalog::label(SourceId::Amap)}));
    EXPECT_EQ(added.keywords, (QList<QString>{u"超市 "_s, u"餐饮 "_s}));
    EXPECT_EQ(ids(readPass(feed, 10)), (QList<qint64>{4, 5}));
    EXPECT_EQ(feed.pointCount(), 4);
}

TEST_F(MapPointFeedTest, AClearDropsThePointsTheFilterAndItsChoices) {
    store(SourceId::Amap, u"餐饮"_s, u"113.26"_s, u"23.12"_s, u"<b>老店</b>"_s);
    MapPointFeed feed(m_db);
    feed.setFilter({SourceCatalog::label(SourceId::Amap), QString()});
    feed.beginPass();
    feed.newFilterValues();
    EXPECT_EQ(readPass(feed, 10).size(), 1);
    const QJsonObject details = feed.details(1);
    EXPECT_EQ(details.value(u"title").toString(), u"<b>老店</b>"_s);
    EXPECT_EQ(details.value(u"mobile").toString(), u"13800138000"_s);
    EXPECT_EQ(details.value(u"phone").toString(), u"020-1234567"_s);
    EXPECT_EQ(details.value(u"address").toString(), u"地址"_s);

    RunStore(m_db).clearAll();
    store(SourceId::Tencent, u"超市"_s, u"23.13"_s, u"113.27"_s); // id 2: ids are never reused
    const MapPointFeed::PassStart start = feed.beginPass();
    EXPECT_TRUE(start.cleared);
    EXPECT_TRUE(start.restart);
    EXPECT_EQ(feed.newFilterValues().keywords, QList<QString>{u"超市 "_s});
    EXPECT_EQ(ids(readPass(feed, 10)), QList<qint64>{2}) << "the old source filter went too";
    EXPECT_TRUE(feed.details(1).isEmpty());
}
