// The Sogou driver's step machine over both slots, against recording browser windows.
#include "sources/sogou/SogouDriver.h"
#include "support/JobTexts.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Has a district, so the city-matching script below shows both the district-and-keyword query and
// the full one.
const Job kJob{u"许昌市"_s, u"魏都区"_s, u"超市"_s};

struct SogouCore : CoreFixture {
    explicit SogouCore(const QStringList& queue = {}) {
        ServiceHosts hosts = ServiceHosts::defaults();
        hosts.setBase(u"sogou"_s, u"http://sogou.test"_s);
        core().setHosts(hosts);
        core().panel().setState(RunState::Running);
        // Every log line is kept in log so tests can look for the watchdog's messages.
        core().setLogSink([this](const QString& line) { log << line; });
        selectSource(SourceId::Sogou);
        primarySlot().job = kJob;
        core().queueJobs(jobsOf(queue));
    }
    SogouDriver& driver = static_cast<SogouDriver&>(*core().source().driverOf(SourceId::Sogou));
    QStringList log;
};

} // namespace

// The city search sends only the city and moves to step 21; the matching script then compares the
// page's city box with the city and searches either district and keyword or city, district and
// keyword.
TEST(SogouDriver, ScriptsCarryTheJobAsEscapedText) {
    EXPECT_EQ(
        SogouDriver::citySearchScript(kJob),
        u"$j(\"#query\").val(\"许昌市\"); $j(\"#map_submit\").click();app.updateStep(\"21\");"_s);
    EXPECT_EQ(SogouDriver::cityMatchingSearchScript(kJob),
              u"var city=$j(\"#cityBox\").text(); if(\"许昌市\".lastIndexOf(city)>=0){ "
              "$j(\"#query\").val(\"魏都区 超市 \"); $j(\"#map_submit\").click(); "
              "app.updateStep(\"3\");    }else{  $j(\"#query\").val(\"许昌市 魏都区 超市 \"); "
              "$j(\"#map_submit\").click();  };"_s);
    EXPECT_TRUE(SogouDriver::citySearchScript({u"a\"</script>"_s, QString(), u"k"_s})
                    .startsWith(u"$j(\"#query\").val(\"a\\\"\\u003c/script\\u003e\");"_s));
}

TEST(SogouDriver, EachStepHasItsScriptsAndNextStep) {
    // The order is library check, library test, then the city search.
    const QStringList search = {SogouDriver::libraryCheckScript(), SogouDriver::libraryTestScript(),
                                SogouDriver::citySearchScript(kJob)};
    // Step 5 harvests and returns to 3; each other step keeps its value after the tick.
    const struct {
        const char* name;
        int step;
        QStringList scripts;
        int stepAfter;
    } rows[] = {
        {"loading", -2, {}, -2},
        {"search at -1", -1, search, -1},
        {"search at 1", 1, search, 1},
        {"city check", 21, {SogouDriver::cityMatchingSearchScript(kJob)}, 21},
        {"results", 3, {SogouDriver::harvestScript()}, 3},
        {"next page", 4, {SogouDriver::nextPageScript()}, 4},
        {"retry harvests again", 5, {SogouDriver::harvestScript()}, 3},
    };
    for (const auto& row : rows) {
        SogouCore f;
        // A secondary slot at 999 takes no job, so the primary window's scripts are the only ones
        // produced.
        f.secondarySlot().step = 999;
        f.primarySlot().step = row.step;
        f.driver.tick();
        EXPECT_EQ(f.primary.scripts, row.scripts) << row.name;
        EXPECT_EQ(f.primarySlot().step, row.stepAfter) << row.name;
    }
}

TEST(SogouDriver, AMissingLibraryIsInjectedAndTheSearchFollowsOnTheNextTick) {
    SogouCore f;
    // With a library file written, step 20 sends its text, trailing newline dropped, and sets step
    // 1 so the search follows on the next tick.
    f.writeScriptLibrary("window.lib = 1;\n");
    f.secondarySlot().step = 999;
    f.primarySlot().step = 20;
    f.driver.tick();
    EXPECT_EQ(f.primary.scripts, QStringList{u"window.lib = 1;"_s});
    EXPECT_EQ(f.primarySlot().step, 1);
}

TEST(SogouDriver, TheThirdRetryOrTheDoneStepFinishesTheJob) {
    for (int step : {5, 9}) {
        SogouCore f({u"许昌市@@@禹州市@@@超市"_s});
        f.secondarySlot().step = 999;
        // At step 5 a count of 2 makes this the third retry; at step 9 a count of 1 shows that
        // completion clears the count anyway.
        f.primarySlot().pageRetries = step == 5 ? 2 : 1;
        f.primarySlot().step = step;
        f.driver.tick();
        EXPECT_EQ(f.primarySlot().job.district, u"禹州市"_s) << step;
        EXPECT_EQ(f.primarySlot().pageRetries, 0) << step;
        // Completion blanks the window, then loads the Sogou base with a trailing slash for the
        // 禹州市 job.
        EXPECT_EQ(f.primary.loads, (QStringList{u"about:blank"_s, u"http://sogou.test/"_s}))
            << step;
    }
}

// Ten ticks without a new title end a job in either slot; the secondary watchdog reports its
// counter on every check.
TEST(SogouDriver, WatchdogsEndTheJobsOfBothSlots) {
    SogouCore f({u"乙市@@@@@@超市"_s, u"丙市@@@@@@超市"_s});
    f.primarySlot().step = 4;
    f.secondarySlot().job = {u"丁市"_s, QString(), u"超市"_s};
    f.secondarySlot().step = 4;
    // No titles ever arrive, so both watchdogs run out within these ten ticks; the primary slot
    // takes 乙市 first and the secondary 丙市 after it.
    for (int tick = 0; tick < 10; ++tick)
        f.driver.tick();
    EXPECT_EQ(f.primarySlot().job.city, u"乙市"_s);
    EXPECT_EQ(f.secondarySlot().job.city, u"丙市"_s);
    // The secondary watchdog logs its counter, which reaches 9, and the job text it took from the
    // queue.
    EXPECT_TRUE(f.log.contains(u"stepDeadDetect_=9"_s));
    EXPECT_TRUE(f.log.contains(u"form9 getKeyword= 丙市@@@@@@超市"_s));
}

// The run ends when both slots are done, not when the primary slot alone finds the queue empty.
TEST(SogouDriver, TheRunEndsOnlyWhenBothSlotsAreDone) {
    SogouCore f;
    f.secondarySlot().job = {u"丁市"_s, QString(), u"超市"_s};
    f.secondarySlot().step = 3;
    f.primarySlot().step = 9;
    // The empty queue sends the primary slot to 999, but the secondary slot at step 3 keeps the
    // run alive and harvests in the same tick.
    f.driver.tick();
    EXPECT_EQ(f.primarySlot().step, 999);
    EXPECT_TRUE(f.core().panel().running());
    EXPECT_EQ(f.secondary.scripts, QStringList{SogouDriver::harvestScript()});

    // Once the secondary slot reaches step 9 it also finds the queue empty, goes to 999 and the
    // run stops.
    f.secondarySlot().step = 9;
    f.driver.tick();
    EXPECT_EQ(f.secondarySlot().step, 999);
    EXPECT_FALSE(f.core().panel().running());
}

// A secondary slot at its start has no job: its watchdog gives it one after twelve ticks.
TEST(SogouDriver, TheSecondarySlotGetsItsFirstJobThroughItsWatchdog) {
    SogouCore f({u"乙市@@@@@@超市"_s});
    f.primarySlot().step = 4;
    f.primarySlot().lastRowTitle = u"new title"_s;
    int ticks = 0;
    // The primary title changes every tick so its own watchdog never fires; the loop counts until
    // the jobless secondary slot gets 乙市.
    while (f.secondarySlot().job.city.isEmpty() && ticks < 20) {
        f.primarySlot().lastRowTitle += u"+"_s; // the primary slot keeps delivering
        f.driver.tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 12);
    EXPECT_EQ(f.secondary.loads, (QStringList{u"about:blank"_s, u"http://sogou.test/"_s}));
    EXPECT_EQ(f.secondarySlot().step, -2);
    // Until this load event the secondary slot waits at -2; the event sets step 1.
    f.driver.onFrameLoaded(SlotRole::Secondary, f.secondary, BrowserSlot::mainFrame());
    EXPECT_EQ(f.secondarySlot().step, 1);
}
