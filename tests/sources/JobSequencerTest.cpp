/*
 * Tests how a source's job ends and the next one begins. The title and count watchdogs decide when
 * a job has stalled. completeJob either installs the next queued job text in the primary slot or
 * ends the run when the queue is empty. JobSequencer keeps a two-slot source running until its
 * other slot is also done. RunningCore starts each test mid-run: Running state, a selected source,
 * a current job in the primary slot and the given texts queued behind it.
 */
#include "sources/JobSequencer.h"
#include "core/RunController.h"
#include "sources/SourceCatalog.h"
#include "sources/SourceDriver.h"
#include "sources/amap/AmapDriver.h"
#include "sources/tianditu/TiandituDriver.h"
#include "support/JobTexts.h"
#include "support/CoreFixture.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A running core with the given source and a queue of job texts behind the current job.
struct RunningCore : CoreFixture {
    // The current job is set directly rather than taken from the queue, so the queued texts are
    // only the jobs that follow it and the first completion installs the first of them.
    RunningCore(SourceId source, const QStringList& queue) {
        CollectorCore& c = core();
        c.panel().setState(RunState::Running);
        selectSource(source);
        primarySlot().job = Job{u"甲市"_s, QString(), u"餐饮"_s};
        c.queueJobs(jobsOf(queue));
    }
    // Dereferences without a check, so a source must already be selected, as the constructor does
    // before any test calls this.
    SourceDriver& driver() { return *core().source().driver(); }
};

// A source of the test's own that works the queue with two slots, as 360 and Sogou do.
class TwoSlotDriver : public SourceDriver {
public:
    // Keeps the fixture by reference, so allSlotsFinished reads the secondary slot's step as it is
    // when asked, and a test can change it between calls.
    explicit TwoSlotDriver(CoreFixture& f) : SourceDriver(f.core()), m_fixture(f) {}
    const SourceTraits& traits() const override { return m_traits; }
    void tick() override {}
    // Reads only the secondary slot; the two-slot test flips the answer by moving that slot's step
    // from 1 to 999.
    bool allSlotsFinished() override {
        return m_fixture.secondarySlot().step == SlotStep::Finished;
    }

private:
    CoreFixture& m_fixture;
    SourceTraits m_traits;
};

// Ticks of the title watchdog until it fires; 0 when it did not fire within the limit.
int ticksUntilDead(RunningCore& f, int limit, int maxTicks) {
    // Counting starts at 1, so the result is the number of calls including the one that fired: at
    // limit 4 on step 1 the fifth call fires and 5 comes back.
    for (int tick = 1; tick <= maxTicks; ++tick) {
        if (f.driver().titleWatchdogFired(limit))
            return tick;
    }
    // 0 cannot be mistaken for a firing tick because ticks are counted from 1.
    return 0;
}

} // namespace

TEST(JobSequencer, TitleWatchdogEndsAJobWithoutNewTitles) {
    struct Case {
        const char* name;
        int step;
        int limit;
        int deadAtTick;
    };
    // Steps 1 and 2 die one tick past the limit (4 gives 5, 5 gives 6), but step -2 dies only on
    // tick 12 with limit 4, so for that step the expected tick is not limit plus one.
    for (const Case& c : {Case{"360 limit", 1, 4, 5}, Case{"Mapbar limit", 2, 5, 6},
                          Case{"never loaded", -2, 4, 12}}) {
        RunningCore f(SourceId::Tianditu, {u"乙市@@@@@@餐饮"_s});
        f.primarySlot().step = c.step;
        EXPECT_EQ(ticksUntilDead(f, c.limit, 20), c.deadAtTick) << c.name;
        // Firing also ends the job: the queued 乙市 job is installed and the new job starts with
        // deadTicks at 0.
        EXPECT_EQ(f.primarySlot().job.city, u"乙市"_s) << c.name;
        EXPECT_EQ(f.primarySlot().deadTicks, 0) << c.name;
    }
}

TEST(JobSequencer, NewTitlesKeepAJobAliveButARepeatedTitleDoesNot) {
    RunningCore f(SourceId::Tianditu, {u"乙市@@@@@@餐饮"_s});
    f.primarySlot().step = 1;
    // A different title on every call keeps the watchdog from firing for twenty calls; once titles
    // stop changing it counts afresh and fires on the fifth call.
    for (int tick = 0; tick < 20; ++tick) {
        f.primarySlot().lastRowTitle = u"店"_s + QString::number(tick);
        ASSERT_FALSE(f.driver().titleWatchdogFired(4));
    }
    EXPECT_EQ(ticksUntilDead(f, 4, 20), 5);
}

TEST(JobSequencer, CompletionInstallsTheNextJobAndEndsOnAnEmptyQueue) {
    RunningCore f(SourceId::Tianditu, {u"乙市@@@天河区@@@酒店"_s});
    // The cast holds because the fixture selected Tianditu, whose driver has the page index.
    auto& tianditu = static_cast<TiandituDriver&>(f.driver());
    // A non-zero page index makes the reset to 0 on completion visible.
    tianditu.setPageIndex(4);
    // The queued text is split on @@@ into city, district and keyword; the status line names city
    // and keyword only, without the district.
    f.driver().completeJob();
    EXPECT_EQ(f.primarySlot().job.city, u"乙市"_s);
    EXPECT_EQ(f.primarySlot().job.district, u"天河区"_s);
    EXPECT_EQ(f.primarySlot().job.keyword, u"酒店"_s);
    EXPECT_EQ(f.primarySlot().step, 1);
    EXPECT_EQ(tianditu.pageIndex(), 0);
    EXPECT_EQ(f.core().panel().status, u"正在采集：乙市 酒店"_s);
    EXPECT_TRUE(f.core().panel().running());

    // The queue is now empty: the step becomes 999, the panel stops and the status changes.
    f.driver().completeJob();
    EXPECT_EQ(f.primarySlot().step, 999);
    EXPECT_FALSE(f.core().panel().running());
    EXPECT_EQ(f.core().panel().status, u"已完成"_s);
}

TEST(JobSequencer, ATwoSlotSourceStopsOnlyWhenBothSlotsAreDone) {
    RunningCore f(SourceId::Tianditu, {});
    // The sequencer is given the test's driver rather than the core's Tianditu driver, so only
    // TwoSlotDriver decides whether every slot is finished.
    TwoSlotDriver driver(f);
    // With the queue empty the primary slot still goes to 999, but the secondary slot at step 1
    // keeps the run going.
    f.secondarySlot().step = 1;
    JobSequencer(f.core()).completePrimaryJob(driver);
    EXPECT_EQ(f.primarySlot().step, 999);
    EXPECT_TRUE(f.core().panel().running());
    f.secondarySlot().step = 999;
    JobSequencer(f.core()).completePrimaryJob(driver);
    EXPECT_FALSE(f.core().panel().running());
}

TEST(JobSequencer, BrowsingSourcesReloadTheirStartPageForTheNextJob) {
    // Mapbar's completion blanks the window and leaves step -4 instead of installing step 1; the
    // next job's search page loads on a later tick.
    RunningCore f(SourceId::Mapbar, {u"乙市@@@@@@餐饮"_s});
    f.driver().completeJob();
    EXPECT_EQ(f.primary.loads, QStringList{u"about:blank"_s});
    EXPECT_EQ(f.primarySlot().step, -4);
}

TEST(JobSequencer, CountLabelWatchdogEndsAfterThreeUnchangedTicks) {
    RunningCore f(SourceId::Tianditu, {u"乙市@@@@@@餐饮"_s});
    f.core().panel().recordCount = 5;
    // The first call only records count 5; the change to 6 resets the counting, and after it the
    // third call without a change fires (calls four and five here).
    EXPECT_FALSE(f.driver().countWatchdogFired(2, false, u"dead"_s));
    f.core().panel().recordCount = 6;
    EXPECT_FALSE(f.driver().countWatchdogFired(2, false, u"dead"_s));
    EXPECT_FALSE(f.driver().countWatchdogFired(2, false, u"dead"_s));
    EXPECT_FALSE(f.driver().countWatchdogFired(2, false, u"dead"_s));
    EXPECT_TRUE(f.driver().countWatchdogFired(2, false, u"dead"_s));
    // Firing ends the job, so the queued 乙市 job is now in the primary slot.
    EXPECT_EQ(f.primarySlot().job.city, u"乙市"_s);
}

TEST(JobSequencer, AStopDuringThePauseOfAPageRestartLeavesTheRunIdle) {
    RunningCore f(SourceId::Mapbar, {u"乙市@@@@@@餐饮"_s});
    // A Qt single-shot timer runs only while an event loop runs, so the stop lands while
    // completeJob is waiting in its restart pause.
    QTimer::singleShot(20, &f.core(), [&f] { f.core().control().stop(); });
    f.driver().completeJob();
    EXPECT_FALSE(f.core().panel().running());
    EXPECT_EQ(f.core().panel().status, u"已完成"_s);
    // The page was already blanked before the stop, but the stop keeps the slot from being set to
    // -4 for the next job.
    EXPECT_NE(f.primarySlot().step, -4);
    EXPECT_EQ(f.primary.loads.last(), u"about:blank"_s);
}
