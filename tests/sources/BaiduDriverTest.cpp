// The Baidu driver's tick and its capture rule, against recording browser windows.
#include "sources/baidu/BaiduDriver.h"
#include "sources/baidu/BaiduSearchPages.h"
#include "support/JobTexts.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Points the Baidu host at port 9 of the local machine, marks the run as running, selects Baidu
// and gives the primary slot a job. The driver reference is a member initializer, so it is bound
// before this body runs.
struct BaiduCore : CoreFixture {
    BaiduCore() {
        ServiceHosts hosts = ServiceHosts::defaults();
        hosts.setBase(u"baidu"_s, u"http://127.0.0.1:9/baidu"_s);
        core().setHosts(hosts);
        core().panel().setState(RunState::Running);
        selectSource(SourceId::Baidu);
        primarySlot().job = {u"北京市"_s, u"东城区"_s, u"咖啡"_s};
    }
    // The driver's request marker under the fixture's base is what makes a loaded resource count
    // as a search of the service.
    QString search(const QString& query) const {
        return u"http://127.0.0.1:9/baidu"_s + BaiduSearchPages::requestMarker() + query;
    }
    BaiduDriver& driver = static_cast<BaiduDriver&>(*core().source().driverOf(SourceId::Baidu));
};

} // namespace

TEST(BaiduDriver, ScriptsCarryTheJobAsEscapedText) {
    EXPECT_EQ(BaiduDriver::searchScript({u"北京市"_s, QString(), u"咖啡"_s}),
              u"$j(\"#sole-input\").val(\"北京市  咖啡 \"); $j(\"#search-button\").click(); "
              "app.updateStep(\"15\");"_s);
    EXPECT_EQ(BaiduDriver::searchScript({u"北\"京"_s, u"a\\b"_s, u"</script>"_s}),
              u"$j(\"#sole-input\").val(\"北\\\"京 a\\\\b \\u003c/script\\u003e \"); "
              "$j(\"#search-button\").click(); app.updateStep(\"15\");"_s);
    EXPECT_EQ(BaiduDriver::takeOverLibraryScript(),
              u"if(!$j){var $j=$.noConflict();    $=aaa;};"_s);
    EXPECT_EQ(BaiduDriver::nextPageScript(),
              u"if($j(\"a[tid=toNextPage]\").length>0){  $j(\"a[tid=toNextPage]\")[0].click();  "
              "}else{app.updateStep(\"19\");}"_s);
}

// Steps 0 and 1 run three scripts and keep their step. Step 15 clicks the next page and moves to
// 16. Steps -2, 16 without a capture, and 17 do nothing.
TEST(BaiduDriver, EachStepHasItsAction) {
    const struct {
        const char* name;
        int step;
        int scripts;
        int stepAfter;
    } rows[] = {
        {"loading", -2, 0, -2},
        {"page ready at 0", 0, 3, 0},
        {"search at 1", 1, 3, 1},
        {"submitted: click next page", 15, 1, 16},
        {"next page clicked, nothing captured yet", 16, 0, 16},
        {"paging", 17, 0, 17},
    };
    for (const auto& row : rows) {
        // Each row gets a fresh fixture so scripts from earlier rows are not counted.
        BaiduCore f;
        f.primarySlot().step = row.step;
        f.driver.tick();
        EXPECT_EQ(f.primary.scripts.size(), row.scripts) << row.name;
        EXPECT_EQ(f.primarySlot().step, row.stepAfter) << row.name;
    }
}

// At step 20 the library file is injected with its line breaks removed, and the step returns to 1
// to search again.
TEST(BaiduDriver, AMissingLibraryIsInjectedAndTheSearchRetried) {
    BaiduCore f;
    f.writeScriptLibrary("window.lib = 1;\nwindow.more = 2;\n");
    f.primarySlot().step = 20;
    f.driver.tick();
    EXPECT_EQ(f.primary.scripts, QStringList{u"window.lib = 1;window.more = 2;"_s});
    EXPECT_EQ(f.primarySlot().step, 1);
}

// Step 19 takes the next queued job and loads about:blank, then the base address with a trailing
// slash, leaving the slot loading at -2.
TEST(BaiduDriver, ASinglePageJobEndsAtStepNineteen) {
    BaiduCore f;
    f.core().queueJobs(jobsOf({u"北京市@@@西城区@@@咖啡"_s}));
    f.primarySlot().step = 19;
    f.driver.tick();
    EXPECT_EQ(f.primarySlot().job.district, u"西城区"_s);
    EXPECT_EQ(f.primary.loads, (QStringList{u"about:blank"_s, u"http://127.0.0.1:9/baidu/"_s}));
    EXPECT_EQ(f.primarySlot().step, -2);
}

// A capture needs step 3 or above, the primary window and the marker under the base. Only the
// first search is kept until it is taken.
TEST(BaiduDriver, CapturesOneSearchOfTheServiceAtATime) {
    BaiduCore f;
    const QString first = f.search(u"direct&qt=s&da_src=searchBox.button&nn=0&t=1"_s);
    const QString next = f.search(u"direct&qt=con&pn=1&nn=10&t=2"_s);

    f.primarySlot().step = 2;
    f.driver.onResourceLoaded(SlotRole::Primary, first);
    EXPECT_TRUE(f.driver.capturedUrls().isEmpty()) << "below step 3 nothing is captured";

    f.primarySlot().step = 15;
    f.driver.onResourceLoaded(SlotRole::Secondary, first);
    f.driver.onResourceLoaded(SlotRole::Primary, u"http://127.0.0.1:9/other?qt=s&"_s);
    EXPECT_TRUE(f.driver.capturedUrls().isEmpty()) << "other windows and addresses are ignored";

    f.driver.onResourceLoaded(SlotRole::Primary, first);
    f.driver.onResourceLoaded(SlotRole::Primary, next);
    EXPECT_EQ(f.driver.capturedUrls(), QStringList{first}) << "a second capture is dropped";
}

// A captured search at step 16 starts paging at 17, clears deadTicks and takes the capture off the
// list.
TEST(BaiduDriver, ACapturedNextPageStartsPagingAndKeepsTheJobAlive) {
    BaiduCore f;
    f.primarySlot().step = 16;
    f.primarySlot().deadTicks = 7;
    // A search of a dead address: the worker's requests fail at once and it ends.
    f.driver.onResourceLoaded(SlotRole::Primary, f.search(u"direct&qt=con&pn=1&nn=10&t=2"_s));
    f.driver.tick();
    EXPECT_EQ(f.primarySlot().step, 17);
    EXPECT_EQ(f.primarySlot().deadTicks, 0);
    EXPECT_TRUE(f.driver.capturedUrls().isEmpty());
    // The workers are waited for before the second tick so none is still running.
    f.driver.waitForWorkers();

    // Once the list exists, an empty list at step 16 clicks the next page again.
    f.primarySlot().step = 16;
    // At step 16 with the list present but empty, the next page is clicked again and the step
    // stays at 16.
    f.driver.tick();
    EXPECT_EQ(f.primarySlot().step, 16);
    EXPECT_EQ(f.primary.scripts, QStringList{BaiduDriver::nextPageScript()});
}
