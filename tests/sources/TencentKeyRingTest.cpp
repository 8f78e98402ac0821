#include "common/RunClock.h"
#include "sources/tencent/TencentKeyRing.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QStringList taken(TencentKeyRing& ring, int count) {
    QStringList keys;
    for (int n = 0; n < count; ++n) {
        const std::optional<TencentKeyRing::Lease> lease = ring.take();
        keys << (lease ? lease->key : u"-"_s);
    }
    return keys;
}

} // namespace

// Keys are handed out in turn, skipping spent and refused ones; blank and repeated lines are no
// keys of their own.
TEST(TencentKeyRing, HandsOutUsableKeysInTurn) {
    TencentKeyRing ring;
    ring.reset({u" A-1 "_s, u""_s, u"B-2"_s, u"A-1"_s, u"C-3"_s, u"D-4"_s}, {u"D-4"_s}, RunClock());
    EXPECT_EQ(taken(ring, 4), (QStringList{u"A-1"_s, u"B-2"_s, u"C-3"_s, u"A-1"_s}));
    EXPECT_TRUE(ring.markSpent(u"B-2"_s));
    EXPECT_FALSE(ring.markSpent(u"B-2"_s)) << "told once";
    EXPECT_FALSE(ring.markInvalid(u"B-2"_s));
    EXPECT_EQ(taken(ring, 3), (QStringList{u"C-3"_s, u"A-1"_s, u"C-3"_s}));
    EXPECT_TRUE(ring.markInvalid(u"C-3"_s));
    EXPECT_TRUE(ring.markSpent(u"A-1"_s));
    EXPECT_EQ(taken(ring, 1), QStringList{u"-"_s});
    EXPECT_EQ(ring.exhaustedReason(), u"没有可用的密钥"_s) << "one key was refused, not spent";
}

TEST(TencentKeyRing, TellsWhyNoKeyIsLeft) {
    const struct {
        const char* name;
        QStringList keys;
        QStringList spent;
        QString reason;
    } rows[] = {
        {"every key spent", {u"A-1"_s, u"B-2"_s}, {u"A-1"_s, u"B-2"_s}, u"所有密钥今日额度已用完"_s},
        {"no key at all", {u" "_s}, {}, u"没有可用的密钥"_s},
    };
    for (const auto& row : rows) {
        TencentKeyRing ring;
        ring.reset(row.keys, row.spent, RunClock());
        EXPECT_FALSE(ring.take().has_value()) << row.name;
        EXPECT_EQ(ring.exhaustedReason(), row.reason) << row.name;
    }
}

// Each key keeps its own pace: two keys give two requests at once, the third waits one interval
// (a fifth of a second at the real pace, a twentieth of that at the test pace).
TEST(TencentKeyRing, PacesEachKeyUnderItsRate) {
    for (const double pace : {1.0, 0.05}) {
        TencentKeyRing ring;
        ring.reset({u"A-1"_s, u"B-2"_s}, {}, RunClock(pace));
        const auto start = TencentKeyRing::Clock::now();
        const TencentKeyRing::Lease a = *ring.take();
        const TencentKeyRing::Lease b = *ring.take();
        const TencentKeyRing::Lease again = *ring.take();
        const auto interval = std::chrono::milliseconds(RunClock(pace).span(200));
        EXPECT_LT(a.notBefore - start, 50ms);
        EXPECT_LT(b.notBefore - start, 50ms) << "another key need not wait";
        EXPECT_EQ(again.key, u"A-1"_s);
        EXPECT_GE(again.notBefore - a.notBefore, interval) << pace;
        EXPECT_LT(again.notBefore - a.notBefore, interval + 50ms) << pace;
    }
}

TEST(TencentKeyRing, NamesAKeyByItsEndsOnly) {
    EXPECT_EQ(TencentKeyRing::shortName(u"QH3MN-WP8XA-LC2TJ-RG5YE-NB9UK-SZ6QD"_s), u"QH…QD"_s);
    EXPECT_EQ(TencentKeyRing::shortName(u"ABCDEFG"_s), u"…"_s) << "a short key is not shown";
}
