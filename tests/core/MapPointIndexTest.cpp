// The map's spatial index: every point counts in exactly one cluster at every zoom, whatever the
// filter and however the points came in; views see what lies in them; single points carry their
// record.
#include "core/MapPointIndex.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>

namespace {

const MapPointIndex::Bounds kWorld{-85, -180, 85, 180};

// Points around a few cities, a stack of points at one position, and points near the edges of
// the world; tags 0..3.
std::vector<MapPointIndex::Entry> samplePoints(int count) {
    QRandomGenerator random(42);
    const LngLat centres[] = {{113.83, 34.03}, {116.40, 39.91}, {121.47, 31.23}, {-0.1, 51.5}};
    std::vector<MapPointIndex::Entry> points;
    for (int i = 0; i < count; ++i) {
        const LngLat& centre = centres[i % 4];
        const double spread = (i % 3 == 0) ? 2.0 : 0.02;
        points.push_back({i + 1,
                          {centre.lng + (random.generateDouble() - 0.5) * spread,
                           centre.lat + (random.generateDouble() - 0.5) * spread},
                          quint32(i % 4)});
    }
    for (int i = 0; i < 30; ++i) // one building's shops
        points.push_back({count + 1 + i, {113.8, 34.0}, 1});
    points.push_back({count + 100, {179.999, 84.9}, 2});
    points.push_back({count + 101, {-179.999, -84.9}, 3});
    return points;
}

qint64 total(const std::vector<MapPointIndex::Cluster>& clusters) {
    return std::accumulate(
        clusters.begin(), clusters.end(), qint64(0),
        [](qint64 sum, const MapPointIndex::Cluster& c) { return sum + c.count; });
}

} // namespace

TEST(MapPointIndex, EveryPointCountsOnceAtEveryZoomWithAndWithoutAFilter) {
    const std::vector<MapPointIndex::Entry> points = samplePoints(5000);
    MapPointIndex index;
    // In batches of varied sizes, as passes and runs hand them over.
    for (std::size_t from = 0, step = 1; from < points.size(); from += step, step = step * 3 + 7)
        index.add({points.begin() + std::ptrdiff_t(from),
                   points.begin() + std::ptrdiff_t(std::min(points.size(), from + step))});
    ASSERT_EQ(index.totalSize(), qint64(points.size()));

    const struct {
        const char* name;
        std::optional<std::vector<bool>> allowed;
        qint64 expected;
    } filters[] = {
        {"no filter", std::nullopt, qint64(points.size())},
        {"tag 1", std::vector<bool>{false, true}, 1250 + 30},
        {"tags 0 and 3", std::vector<bool>{true, false, false, true}, 2500 + 1},
        {"nothing", std::vector<bool>{}, 0},
    };
    for (const auto& filter : filters) {
        SCOPED_TRACE(filter.name);
        index.setFilter(filter.allowed);
        EXPECT_EQ(index.size(), filter.expected);
        for (int zoom = 2; zoom <= 18; ++zoom) {
            const std::vector<MapPointIndex::Cluster> clusters = index.clusters(kWorld, zoom, 18);
            EXPECT_EQ(total(clusters), filter.expected) << "zoom " << zoom;
            for (const MapPointIndex::Cluster& cluster : clusters) {
                EXPECT_GT(cluster.count, 0);
                EXPECT_EQ(cluster.id != 0, cluster.count == 1) << "zoom " << zoom;
            }
        }
    }
}

TEST(MapPointIndex, AViewCountsThePointsOfTheCellsItCovers) {
    MapPointIndex index;
    index.add(samplePoints(4000));
    // A view around Xuchang: at a close zoom only the city's points count; the other cities
    // lie far outside.
    const MapPointIndex::Bounds xuchang{33.5, 113.3, 34.5, 114.3};
    for (int zoom : {9, 12, 16}) {
        SCOPED_TRACE(zoom);
        const std::vector<MapPointIndex::Cluster> clusters = index.clusters(xuchang, zoom, 18);
        qint64 inside = 0;
        for (const MapPointIndex::Entry& point : samplePoints(4000))
            if (point.position.lat > 33.5 && point.position.lat < 34.5 &&
                point.position.lng > 113.3 && point.position.lng < 114.3)
                ++inside;
        // Cells reach a little past the view's edges, never to another city.
        EXPECT_GE(total(clusters), inside);
        EXPECT_LT(total(clusters), inside + 100);
        for (const MapPointIndex::Cluster& cluster : clusters) {
            EXPECT_NEAR(cluster.position.lat, 34.0, 1.0);
            EXPECT_NEAR(cluster.position.lng, 113.8, 1.0);
        }
    }
    // Views the page may ask in odd moments: empty, upside down, not numbers.
    EXPECT_TRUE(index.clusters({34.5, 113.3, 33.5, 114.3}, 10, 18).empty());
    EXPECT_TRUE(index.clusters({NAN, 113.3, 34.5, 114.3}, 10, 18).empty());
    EXPECT_EQ(total(index.clusters({-90, -400, 90, 400}, 2, 18)), index.size());
    EXPECT_EQ(total(index.clusters(kWorld, 400, 18)), index.size()) << "a zoom past the deepest";
}

TEST(MapPointIndex, SinglePointsKeepTheirRecordAndPositionAndAStackSpreadsAtTheClosestZoom) {
    MapPointIndex index;
    index.add({{7, {113.8301, 34.0301}, 0}});
    std::vector<MapPointIndex::Cluster> clusters = index.clusters(kWorld, 3, 18);
    ASSERT_EQ(clusters.size(), 1u);
    EXPECT_EQ(clusters[0].id, 7);
    EXPECT_NEAR(clusters[0].position.lng, 113.8301, 1e-6);
    EXPECT_NEAR(clusters[0].position.lat, 34.0301, 1e-6);

    std::vector<MapPointIndex::Entry> stack;
    for (int i = 0; i < 5; ++i)
        stack.push_back({100 + i, {116.4, 39.9}, 0});
    index.add(stack);
    const MapPointIndex::Bounds beijing{39.89, 116.38, 39.91, 116.42};
    clusters = index.clusters(beijing, 17, 18);
    ASSERT_EQ(clusters.size(), 1u) << "one cluster below the closest zoom";
    EXPECT_EQ(clusters[0].count, 5);
    EXPECT_EQ(clusters[0].id, 0);
    EXPECT_NEAR(clusters[0].position.lat, 39.9, 1e-6);
    clusters = index.clusters(beijing, 18, 18);
    std::vector<qint64> ids;
    for (const MapPointIndex::Cluster& cluster : clusters)
        ids.push_back(cluster.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<qint64>{100, 101, 102, 103, 104}));

    const std::optional<MapPointIndex::Bounds> bounds = index.bounds();
    ASSERT_TRUE(bounds);
    EXPECT_NEAR(bounds->south, 34.0301, 1e-6);
    EXPECT_NEAR(bounds->north, 39.9, 1e-6);
    EXPECT_NEAR(bounds->west, 113.8301, 1e-6);
    EXPECT_NEAR(bounds->east, 116.4, 1e-6);
    index.setFilter(std::vector<bool>{});
    EXPECT_FALSE(index.bounds());
    index.clear();
    index.setFilter(std::nullopt);
    EXPECT_EQ(index.size(), 0);
    EXPECT_TRUE(index.clusters(kWorld, 5, 18).empty());
}

// A place across a cell's edge is one cluster, not two overlapping ones; places a cell apart
// stay apart.
TEST(MapPointIndex, NeighboursTooCloseToTellApartShowAsOne) {
    // At zoom 10 the cells are 360 / 4096 degrees wide; one edge lies at 113.818359375.
    MapPointIndex index;
    std::vector<MapPointIndex::Entry> points;
    for (int i = 0; i < 10; ++i) {
        points.push_back({1 + i, {113.8180, 34.03}, 0});
        points.push_back({100 + i, {113.8187, 34.03}, 0});
        points.push_back({200 + i, {114.0, 34.03}, 0}); // two cells further east
    }
    index.add(points);
    const std::vector<MapPointIndex::Cluster> clusters =
        index.clusters({33.9, 113.6, 34.2, 114.2}, 10, 18);
    std::vector<qint64> counts;
    for (const MapPointIndex::Cluster& cluster : clusters)
        counts.push_back(cluster.count);
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<qint64>{10, 20}));
    for (const MapPointIndex::Cluster& cluster : clusters) {
        if (cluster.count == 20)
            EXPECT_NEAR(cluster.position.lng, 113.81835, 1e-4);
    }
}

// A snapshot answers from the points and filter it was taken with, whatever the index does
// afterwards: more batches (and the merges they cause), another filter, a clear.
TEST(MapPointIndex, ASnapshotKeepsThePointsAndFilterOfItsMoment) {
    const std::vector<MapPointIndex::Entry> points = samplePoints(3000);
    MapPointIndex index;
    index.add({points.begin(), points.begin() + 1000});
    index.setFilter(std::vector<bool>{true, true, false, true});
    const MapPointIndex::Snapshot before = index.snapshot();
    const qint64 counted = index.size();
    std::vector<std::vector<MapPointIndex::Cluster>> answers;
    for (int zoom : {3, 9, 18})
        answers.push_back(before.clusters(kWorld, zoom, 18));

    for (std::size_t from = 1000; from < points.size(); from += 250) // merges into the first run
        index.add({points.begin() + std::ptrdiff_t(from),
                   points.begin() + std::ptrdiff_t(std::min(points.size(), from + 250))});
    index.setFilter(std::nullopt);
    EXPECT_EQ(index.snapshot().size(), qint64(points.size()));
    index.clear();
    EXPECT_EQ(index.snapshot().size(), 0);

    EXPECT_EQ(before.size(), counted);
    int i = 0;
    for (int zoom : {3, 9, 18}) {
        SCOPED_TRACE(zoom);
        const std::vector<MapPointIndex::Cluster> again = before.clusters(kWorld, zoom, 18);
        EXPECT_EQ(total(again), counted);
        ASSERT_EQ(again.size(), answers[std::size_t(i)].size());
        for (std::size_t c = 0; c < again.size(); ++c) {
            EXPECT_EQ(again[c].count, answers[std::size_t(i)][c].count);
            EXPECT_EQ(again[c].id, answers[std::size_t(i)][c].id);
        }
        ++i;
    }
}
