// The map's reading on the loader's thread: the states it tells add up to what the feed reads,
// a filter asked while a pass reads is applied with every row read, later passes read what was added
// or start over after a clear, a database failure is told and the next pass tries again, and
// the loader can go in the middle of a pass.
#include "core/MapPointLoader.h"
#include "browser/EventLoopWait.h"
#include "sources/SourceCatalog.h"
#include "store/RunStore.h"
#include "store/SqliteConnection.h"

#include "MapArchiveFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

const MapPointIndex::Bounds kWorld{-85, -180, 85, 180};

double counted(const MapPointIndex::Snapshot& points, int zoom) {
    double sum = 0;
    const QJsonArray numbers = MapPointFeed::clusterNumbers(points, kWorld, zoom);
    for (qsizetype i = 2; i < numbers.size(); i += 4)
        sum += numbers.at(i).toDouble();
    return sum;
}

class MapPointLoaderTest : public MapArchiveFixture {
protected:
    // count records of the source and keyword over a few streets; every seventh has no position.
    void store(SourceId source, const QString& keyword, int count) {
        std::vector<CollectedRecord> records;
        const bool latFirst = source == SourceId::Tencent;
        for (int i = 0; i < count; ++i) {
            const QString lng = QString::number(113.2 + (i % 97) * 0.001, 'f', 6);
            const QString lat = QString::number(23.1 + (i % 89) * 0.001, 'f', 6);
            const bool placed = i % 7 != 0;
            records.push_back({u"店%1"_s.arg(i), u"13800138000"_s, QString(), u"地址"_s,
                               u"广州市"_s, keyword + u' ', SourceCatalog::label(source),
                               placed ? (latFirst ? lat : lng) : QString(),
                               placed ? (latFirst ? lng : lat) : QString(), QString()});
        }
        m_archive->append(records);
    }

    // Opens a loader and keeps every state it tells.
    void open() {
        loader = std::make_unique<MapPointLoader>(m_db);
        QObject::connect(loader.get(), &MapPointLoader::changed,
                         [this](const MapPointLoader::State& state) { states.push_back(state); });
    }

    const MapPointLoader::State& settle() {
        EXPECT_TRUE(waitUntil([&] { return loader->settled(); }, 20000));
        return loader->state();
    }

    // The values told since the states were last taken, together.
    MapPointFeed::Values takeValues() {
        MapPointFeed::Values all;
        for (const MapPointLoader::State& state : states) {
            all.sources += state.newValues.sources;
            all.keywords += state.newValues.keywords;
        }
        states.clear();
        return all;
    }

    std::unique_ptr<MapPointLoader> loader;
    std::vector<MapPointLoader::State> states;
};

} // namespace

TEST_F(MapPointLoaderTest, APassIsToldAsItReadsAndEveryPointCountsWhenItSettles) {
    store(SourceId::Amap, u"餐饮"_s, 7000);  // 6000 placed
    store(SourceId::Tencent, u"超市"_s, 700); // 600 placed
    open();
    EXPECT_TRUE(loader->state().points.size() == 0 && !loader->settled());
    loader->readNew();
    EXPECT_FALSE(loader->settled()) << "asked, not yet told";
    const MapPointLoader::State& state = settle();
    EXPECT_EQ(state.pointCount, 6600);
    EXPECT_EQ(state.unplacedCount, 1100);
    EXPECT_TRUE(state.failure.isEmpty());
    ASSERT_TRUE(state.bounds);
    EXPECT_NEAR(state.bounds->west, 113.2, 1e-5);
    EXPECT_NEAR(state.bounds->east, 113.296, 1e-5);
    for (int zoom : {3, 9, 14, MapPointFeed::kPointZoom})
        EXPECT_EQ(counted(state.points, zoom), 6600) << "zoom " << zoom;
    // States come in order and only grow; the values are told once each.
    qint64 before = 0;
    for (const MapPointLoader::State& told : states) {
        EXPECT_GE(told.pointCount, before);
        before = told.pointCount;
        EXPECT_FALSE(told.cleared);
    }
    const MapPointFeed::Values values = takeValues();
    EXPECT_EQ(values.sources, (QList<QString>{SourceCatalog::label(SourceId::Amap),
                                              SourceCatalog::label(SourceId::Tencent)}));
    EXPECT_EQ(values.keywords, (QList<QString>{u"餐饮 "_s, u"超市 "_s}));

    // A later pass reads only what was added; asked twice before it runs, it is read once.
    store(SourceId::Baidu, u"酒店"_s, 70);
    loader->readNew();
    loader->readNew();
    EXPECT_EQ(settle().pointCount, 6660);
    EXPECT_EQ(takeValues().keywords, QList<QString>{u"酒店 "_s});
}

TEST_F(MapPointLoaderTest, AFilterAskedWhileAPassReadsCountsEveryRowOfItsChoice) {
    store(SourceId::Amap, u"餐饮"_s, 14000); // 12000 placed, several pages
    store(SourceId::Tencent, u"超市"_s, 700);
    open();
    loader->readNew();
    loader->setFilter({SourceCatalog::label(SourceId::Tencent), QString()});
    EXPECT_FALSE(loader->settled());
    const MapPointLoader::State& filtered = settle();
    EXPECT_EQ(filtered.filterNumber, 1u);
    EXPECT_EQ(filtered.pointCount, 600);
    EXPECT_EQ(filtered.unplacedCount, 100);
    EXPECT_EQ(counted(filtered.points, 5), 600);

    const struct {
        const char* name;
        MapPointFeed::Filter filter;
        qint64 points;
    } rows[] = {
        {"keyword", {QString(), u"餐饮 "_s}, 12000},
        {"a keyword nobody collected", {QString(), u"五金 "_s}, 0},
        {"none", {}, 12600},
    };
    quint64 number = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        loader->setFilter(row.filter);
        const MapPointLoader::State& state = settle();
        EXPECT_EQ(state.filterNumber, ++number);
        EXPECT_EQ(state.pointCount, row.points);
        EXPECT_EQ(counted(state.points, 8), row.points);
    }
}

TEST_F(MapPointLoaderTest, AClearStartsOverAndAFailureIsToldUntilAPassReadsAgain) {
    store(SourceId::Amap, u"餐饮"_s, 70);
    open();
    loader->readNew();
    EXPECT_EQ(settle().pointCount, 60);
    states.clear();

    RunStore(m_db).clearAll();
    store(SourceId::Tencent, u"超市"_s, 14);
    loader->readNew();
    EXPECT_EQ(settle().pointCount, 12);
    ASSERT_FALSE(states.empty());
    EXPECT_TRUE(states.front().cleared);
    EXPECT_EQ(takeValues().sources, QList<QString>{SourceCatalog::label(SourceId::Tencent)});

    {
        SqliteConnection connection(m_db);
        connection.exec(u"ALTER TABLE ditudata RENAME TO gone"_s);
    }
    loader->readNew();
    const MapPointLoader::State& failed = settle();
    EXPECT_TRUE(failed.failure.startsWith(u"数据库出错"_s)) << failed.failure.toStdString();
    EXPECT_EQ(failed.pointCount, 12) << "the points read stay";
    {
        SqliteConnection connection(m_db);
        connection.exec(u"ALTER TABLE gone RENAME TO ditudata"_s);
    }
    store(SourceId::Tencent, u"超市"_s, 7);
    loader->readNew();
    const MapPointLoader::State& again = settle();
    EXPECT_TRUE(again.failure.isEmpty());
    EXPECT_EQ(again.pointCount, 18);
}

// The loader goes while its thread reads (the tab closed during a long pass): it stops between
// two pages, and a state it posted before it went is not delivered.
TEST_F(MapPointLoaderTest, GoesWhileAPassReads) {
    store(SourceId::Amap, u"餐饮"_s, 40000);
    open();
    loader->readNew();
    waitUntil([] { return false; }, 5);
    loader.reset();
    waitUntil([] { return false; }, 50);
    EXPECT_TRUE(states.empty() || !states.back().settled);
}
