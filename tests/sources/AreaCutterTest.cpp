#include "sources/AreaCutter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Tianditu's limits: pages of 300, split from 540, pieces cut for 280 places.
const AreaSplitRule::Limits kLimits{.pageSize = 300, .maxPoints = 600, .splitAt = 540,
                                    .smallestSideMetres = 200, .pieceTarget = 280};
// About 10 km a side in the south of China.
const SearchArea kDistrict{113.30, 23.10, 113.40, 23.19};

// A fixed scatter: the same points on every platform.
QList<QPointF> scatter(int n, const SearchArea& within, std::uint64_t seed = 7) {
    QList<QPointF> points;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(seed >> 11) / double(1ULL << 53);
    };
    for (int i = 0; i < n; ++i) {
        const double lng = std::round((within.west + within.width() * next()) * 1e6) / 1e6;
        const double lat = std::round((within.south + within.height() * next()) * 1e6) / 1e6;
        points.append(QPointF(lng, lat));
    }
    return points;
}

QList<QPointF> operator+(QList<QPointF> a, const QList<QPointF>& b) {
    a.append(b);
    return a;
}

bool onRequestGrid(double v) {
    return std::abs(v * 1e6 - std::round(v * 1e6)) < 1e-6;
}

struct Case {
    const char* what;
    SearchArea area;
    qint64 count;
    QList<QPointF> sample;
    int expectedPieces;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class AreaCutterCases : public testing::TestWithParam<Case> {};

// Whatever the sample, the pieces tile the area: their areas add up to it, no two overlap
// beyond a shared edge, every point of the area lies in one of them, every cut is on the
// grid the requests write, and no cut leaves a side shorter than the smallest area's.
TEST_P(AreaCutterCases, TileTheAreaExactly) {
    const Case& c = GetParam();
    const QList<SearchArea> pieces = AreaCutter(kLimits).pieces(c.area, c.count, c.sample);
    ASSERT_EQ(pieces.size(), c.expectedPieces) << c.what;
    double sum = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const SearchArea& p = pieces[i];
        sum += p.width() * p.height();
        EXPECT_TRUE(c.area.contains(p.west, p.south) && c.area.contains(p.east, p.north)) << c.what;
        for (const double edge : {p.west, p.south, p.east, p.north}) {
            const bool outer = edge == c.area.west || edge == c.area.south ||
                               edge == c.area.east || edge == c.area.north;
            EXPECT_TRUE(outer || onRequestGrid(edge)) << c.what << ": a cut off the grid";
        }
        EXPECT_GE(std::min(p.widthMetres(), p.heightMetres()), 199.0) << c.what;
        for (qsizetype j = i + 1; j < pieces.size(); ++j) {
            const SearchArea& q = pieces[j];
            const double overlapW = std::min(p.east, q.east) - std::max(p.west, q.west);
            const double overlapH = std::min(p.north, q.north) - std::max(p.south, q.south);
            EXPECT_FALSE(overlapW > 1e-9 && overlapH > 1e-9) << c.what << ": pieces overlap";
        }
    }
    EXPECT_NEAR(sum, c.area.width() * c.area.height(), 1e-12) << c.what;
    for (const QPointF& p : scatter(2000, c.area, 99) + c.sample)
        EXPECT_TRUE(std::ranges::any_of(pieces, [&](const SearchArea& a) {
            return a.contains(p.x(), p.y());
        })) << c.what << ": a place in no piece";
}

const SearchArea kSouthWestCorner{113.30, 23.10, 113.31, 23.11};
const QPointF kMall{113.3412, 23.1534};

INSTANTIATE_TEST_SUITE_P(
    Samples, AreaCutterCases,
    testing::Values(
        Case{"no sample (a resumed run, a source without positions): four quarters", kDistrict,
             20000, {}, 4},
        Case{"too small a sample to place pieces: four quarters", kDistrict, 20000,
             scatter(9, kDistrict), 4},
        Case{"just past the threshold: two halves", kDistrict, 560, scatter(300, kDistrict), 2},
        Case{"a count for ten pieces", kDistrict, 2800, scatter(300, kDistrict), 10},
        Case{"far past the cap: as many pieces as the sample can place", kDistrict, 20000,
             scatter(300, kDistrict), 60},
        Case{"places in one corner", kDistrict, 2400, scatter(300, kSouthWestCorner), 9},
        Case{"hundreds of places at one coordinate", kDistrict, 1500,
             QList<QPointF>(200, kMall) + scatter(100, kDistrict), 6}));

int sampleIn(const SearchArea& area, const QList<QPointF>& sample) {
    return int(std::ranges::count_if(sample, [&](const QPointF& p) {
        return area.contains(p.x(), p.y());
    }));
}

TEST(AreaCutter, CutsWherePlacesLieIntoPiecesOfEvenShares) {
    // A dense corner and a thin rest: each piece gets about the same share of the sample, so
    // the corner is cut fine and the empty land goes to a few large pieces.
    const QList<QPointF> sample = scatter(240, kSouthWestCorner) + scatter(60, kDistrict, 3);
    const QList<SearchArea> pieces = AreaCutter(kLimits).pieces(kDistrict, 2800, sample);
    ASSERT_EQ(pieces.size(), 10);
    for (const SearchArea& piece : pieces) {
        EXPECT_GE(sampleIn(piece, sample), 20);
        EXPECT_LE(sampleIn(piece, sample), 40);
    }
    // Midpoint quarters would give the corner's places to one quarter of 2,200.
    const auto quarters = kDistrict.quarters();
    EXPECT_GE(sampleIn(quarters[0], sample), 240);
}

TEST(AreaCutter, NeverCutsThroughPlacesAtOneCoordinate) {
    // The mall's 200 shops share a coordinate: a cut through it would count them in two pieces
    // and make both reach the cap. It lies in exactly one piece.
    const QList<QPointF> sample = QList<QPointF>(200, kMall) + scatter(100, kDistrict);
    const QList<SearchArea> pieces = AreaCutter(kLimits).pieces(kDistrict, 1500, sample);
    EXPECT_EQ(std::ranges::count_if(pieces, [](const SearchArea& p) {
        return p.contains(kMall.x(), kMall.y());
    }), 1);
}

TEST(AreaCutter, KeepsTheSmallestSideNextToACrowdedCorner) {
    // About 440 m a side with every place in a block of 10 m at its south-west corner: the cut
    // the sample asks for would leave a sliver of 10 m; it stays 200 m in, so the crowded piece
    // shrinks towards the smallest area and is paged to the cap there.
    const SearchArea area{113.3000, 23.1000, 113.3043, 23.1040};
    const QList<QPointF> sample = scatter(300, SearchArea{113.3000, 23.1000, 113.3001, 23.1001});
    const QList<SearchArea> pieces = AreaCutter(kLimits).pieces(area, 560, sample);
    ASSERT_EQ(pieces.size(), 2);
    const SearchArea& crowded = pieces[0];
    ASSERT_EQ(sampleIn(crowded, sample), 300);
    EXPECT_NEAR(std::min(crowded.widthMetres(), crowded.heightMetres()), 200.0, 1.0);
}

} // namespace
