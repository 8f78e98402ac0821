/*
 * Tests the rule that decides, after each page of an area's search, whether to fetch the next
 * page, stop, split the area or stop at the cap. The tests also cover how an area is quartered and
 * when an area is too small to split. All of them use Tencent's limits, so the numbers below are
 * pages of 20, a cap of 200 and a split from 180. The district can split. The block is already at
 * the smallest size, so past the cap it can only be paged and reported.
 */
#include "sources/AreaSplitRule.h"

#include <gtest/gtest.h>

namespace {

using Next = AreaSplitRule::Next;

// Tencent's limits: pages of 20, at most 200 places a query, split from 180.
const AreaSplitRule kRule({.pageSize = 20, .maxPoints = 200, .splitAt = 180,
                           .smallestSideMetres = 200});
// About 10 km a side in the south of China, and about 150 m a side (smaller than two
// smallest quarters).
const SearchArea kDistrict{113.30, 23.10, 113.40, 23.19};
// Each side is under the 400 m that two smallest sides of 200 m would need, so none of the block's
// cases below ever gives Split.
const SearchArea kBlock{113.3000, 23.1000, 113.3015, 23.1013};

// Page counts from 1, so page 10 of 20 places reaches the cap of 200. A missing count means the
// service sent none.
struct Case {
    const char* what;
    SearchArea area;
    int page;
    int pointsOnPage;
    std::optional<qint64> count;
    Next expected;
};

class AreaSplitRuleCases : public testing::TestWithParam<Case> {};

TEST_P(AreaSplitRuleCases, DecidesAfterEachPage) {
    const Case& c = GetParam();
    EXPECT_EQ(kRule.afterPage(c.area, c.page, c.pointsOnPage, c.count), c.expected) << c.what;
}

// Worked cases: 95 places in pages of 20 end on page 5, which holds 15. 80 places end on page 4,
// which is full. 9 × 20 + 1 = 181 ends on a short tenth page. 190 with a full tenth page has
// delivered 200, more than its count, so it is reported. With no count, only a short page or ten
// full pages decide.
INSTANTIATE_TEST_SUITE_P(
    Pages, AreaSplitRuleCases,
    testing::Values(
        Case{"under the cap: paged", kDistrict, 1, 20, 95, Next::NextPage},
        Case{"under the cap: its last page ends it", kDistrict, 5, 15, 95, Next::Done},
        Case{"under the cap: a full last page ends it too", kDistrict, 4, 20, 80, Next::Done},
        Case{"at the threshold: split after the first page", kDistrict, 1, 20, 180, Next::Split},
        Case{"far past the cap: split", kDistrict, 1, 20, 25000, Next::Split},
        Case{"a cluster at the smallest size: paged", kBlock, 1, 20, 600, Next::NextPage},
        Case{"a cluster at the smallest size: paged to the cap and reported", kBlock, 10, 20,
             600, Next::DoneAtCap},
        Case{"a cluster whose service ran dry early: reported", kBlock, 4, 0, 600,
             Next::DoneAtCap},
        Case{"a block past the threshold but within the cap, paged to its end: complete",
             kBlock, 10, 1, 181, Next::Done},
        Case{"a block within the cap whose pages come back full up to it: reported", kBlock, 10,
             20, 190, Next::DoneAtCap},
        Case{"no count, a short page: done", kDistrict, 3, 7, std::nullopt, Next::Done},
        Case{"no count, full pages below the cap: paged", kDistrict, 9, 20, std::nullopt,
             Next::NextPage},
        Case{"no count, full pages up to the cap: split", kDistrict, 10, 20, std::nullopt,
             Next::Split},
        Case{"no count, full up to the cap at the smallest size: reported", kBlock, 10, 20,
             std::nullopt, Next::DoneAtCap},
        Case{"an empty quarter", kDistrict, 1, 0, 0, Next::Done},
        Case{"an empty quarter without a count", kDistrict, 1, 0, std::nullopt, Next::Done}));

// Quarter 0 is the south-west one, 1 lies east of it and 2 north of it. Contains includes the
// edges, so points on a shared edge fall in both quarters.
TEST(AreaSplitRule, QuartersShareTheirEdgesAndCoverTheArea) {
    const auto quarters = kDistrict.quarters();
    // A point on the line between the western quarters lies in both; the centre in all four.
    const double midLng = quarters[0].east, midLat = quarters[0].north;
    EXPECT_EQ(quarters[2].south, midLat);
    EXPECT_EQ(quarters[1].west, midLng);
    EXPECT_TRUE(quarters[0].contains(113.32, midLat));
    EXPECT_TRUE(quarters[2].contains(113.32, midLat));
    for (const SearchArea& quarter : quarters) {
        EXPECT_TRUE(quarter.contains(midLng, midLat));
        EXPECT_TRUE(kDistrict.contains(quarter.west, quarter.south));
        EXPECT_TRUE(kDistrict.contains(quarter.east, quarter.north));
    }
    EXPECT_DOUBLE_EQ(quarters[0].width() + quarters[1].width(), kDistrict.width());
    EXPECT_DOUBLE_EQ(quarters[0].height() + quarters[2].height(), kDistrict.height());
}

// Quarters of 220 m are still at least 200 m, so the 440 m area can split. Their own quarters
// would be 110 m, below 200 m, so the first quarter cannot.
TEST(AreaSplitRule, StopsSplittingAtAboutTwoHundredMetres) {
    // About 440 m a side splits into quarters of 220 m; their quarters would be 110 m.
    const SearchArea area{113.3000, 23.1000, 113.3043, 23.1040};
    EXPECT_TRUE(kRule.canSplit(area));
    EXPECT_FALSE(kRule.canSplit(area.quarters()[0]));
}

} // namespace
