#include "core/RunController.h"
#include "sources/DriverContract.h"
#include "store/JobQueueDb.h"
#include "support/CoreFixture.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A running core with the given source and a queue of job texts behind the current job.
struct RunningCore : CoreFixture {
    RunningCore(int source, const QStringList& queue) {
        CollectorCore& c = core();
        c.panel().setRunning(true);
        c.run().sourceNumber = source;
        c.run().job = Job{u"甲市"_s, QString(), u"餐饮"_s};
        c.db().addKeyword(source, queue);
    }
    DriverContract& contract() { return core().contract(); }
    RunState& run() { return core().run(); }
};

// Ticks of the title watchdog until it fires; 0 when it did not fire within the limit.
int ticksUntilDead(RunningCore& f, int limit, int maxTicks) {
    for (int tick = 1; tick <= maxTicks; ++tick) {
        if (f.contract().commonDetectDead(limit))
            return tick;
    }
    return 0;
}

} // namespace

TEST(DriverContract, TitleWatchdogEndsAJobWithoutNewTitles) {
    struct Case {
        const char* name;
        int step;
        int limit;
        int deadAtTick;
    };
    for (const Case& c : {Case{"360 limit", 1, 4, 5}, Case{"Mapbar limit", 2, 5, 6},
                          Case{"never loaded", -2, 4, 12}}) {
        RunningCore f(7, {u"乙市@@@@@@餐饮"_s});
        f.run().step = c.step;
        EXPECT_EQ(ticksUntilDead(f, c.limit, 20), c.deadAtTick) << c.name;
        EXPECT_EQ(f.run().job.city, u"乙市"_s) << c.name;
        EXPECT_EQ(f.run().stepDeadDetect, 0) << c.name;
    }
}

TEST(DriverContract, NewTitlesKeepAJobAliveButARepeatedTitleDoesNot) {
    RunningCore f(7, {u"乙市@@@@@@餐饮"_s});
    f.run().step = 1;
    for (int tick = 0; tick < 20; ++tick) {
        f.run().lastRowTitle = u"店"_s + QString::number(tick);
        ASSERT_FALSE(f.contract().commonDetectDead(4));
    }
    EXPECT_EQ(ticksUntilDead(f, 4, 20), 5);
}

TEST(DriverContract, CompletionInstallsTheNextJobAndEndsOnAnEmptyQueue) {
    RunningCore f(7, {u"乙市@@@天河区@@@酒店"_s});
    f.run().tianPageIndex = 4;
    f.run().gaodePage = 3;
    f.contract().commonCompletedQuery();
    EXPECT_EQ(f.run().job.city, u"乙市"_s);
    EXPECT_EQ(f.run().job.district, u"天河区"_s);
    EXPECT_EQ(f.run().job.keyword, u"酒店"_s);
    EXPECT_EQ(f.run().step, 1);
    EXPECT_EQ(f.run().tianPageIndex, 0);
    EXPECT_EQ(f.run().gaodePage, 0);
    EXPECT_EQ(f.core().panel().status, u"正在采集：乙市 酒店"_s);
    EXPECT_TRUE(f.core().panel().running());

    f.contract().commonCompletedQuery();
    EXPECT_EQ(f.run().step, 999);
    EXPECT_FALSE(f.core().panel().running());
    EXPECT_EQ(f.core().panel().status, u"已完成"_s);
}

TEST(DriverContract, AJobTextOfTwoPartsEndsTheSlotLikeAnEmptyQueue) {
    RunningCore f(7, {u"乙市@@@餐饮"_s, u"丙市@@@@@@餐饮"_s});
    f.contract().commonCompletedQuery();
    EXPECT_EQ(f.run().step, 999);
    EXPECT_FALSE(f.core().panel().running());
}

TEST(DriverContract, Source360StopsOnlyWhenBothSlotsAreDone) {
    RunningCore f(2, {});
    f.run().step9 = 1;
    f.contract().commonCompletedQuery();
    EXPECT_EQ(f.run().step, 999);
    EXPECT_TRUE(f.core().panel().running());
    f.run().step9 = 999;
    f.contract().commonCompletedQuery();
    EXPECT_FALSE(f.core().panel().running());
}

TEST(DriverContract, BrowsingSourcesReloadTheirStartPageForTheNextJob) {
    RunningCore f(6, {u"乙市@@@@@@餐饮"_s});
    f.contract().commonCompletedQuery();
    EXPECT_EQ(f.primary.loads, QStringList{u"about:blank"_s});
    EXPECT_EQ(f.run().step, -4);
}

TEST(DriverContract, CountLabelWatchdogEndsAfterThreeUnchangedTicks) {
    RunningCore f(7, {u"乙市@@@@@@餐饮"_s});
    f.core().panel().dataCountLabel = u"5"_s;
    EXPECT_FALSE(f.contract().countLabelDetectDead(2, false, u"dead"_s));
    f.core().panel().dataCountLabel = u"6"_s;
    EXPECT_FALSE(f.contract().countLabelDetectDead(2, false, u"dead"_s));
    EXPECT_FALSE(f.contract().countLabelDetectDead(2, false, u"dead"_s));
    EXPECT_FALSE(f.contract().countLabelDetectDead(2, false, u"dead"_s));
    EXPECT_TRUE(f.contract().countLabelDetectDead(2, false, u"dead"_s));
    EXPECT_EQ(f.run().job.city, u"乙市"_s);
}

TEST(DriverContract, AStopDuringThePauseOfAPageRestartLeavesTheRunIdle) {
    RunningCore f(6, {u"乙市@@@@@@餐饮"_s});
    QTimer::singleShot(20, &f.core(), [&f] { f.core().control().stop(); });
    f.contract().commonCompletedQuery();
    EXPECT_FALSE(f.core().panel().running());
    EXPECT_EQ(f.core().panel().status, u"已完成"_s);
    EXPECT_NE(f.run().step, -4);
    EXPECT_EQ(f.primary.loads.last(), u"about:blank"_s);
}
