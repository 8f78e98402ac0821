// The 360 driver's two slots against recording browser windows.
#include "sources/map360/Map360Driver.h"
#include "support/JobTexts.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Points the map360 host at a test base so loaded addresses can be compared exactly, then starts
// mid-run with a current primary job and the given texts queued.
struct Map360Core : CoreFixture {
    explicit Map360Core(const QStringList& queue = {}) {
        ServiceHosts hosts = ServiceHosts::defaults();
        hosts.setBase(u"map360"_s, u"http://360.test"_s);
        core().setHosts(hosts);
        core().panel().setState(RunState::Running);
        selectSource(SourceId::Map360);
        primarySlot().job = {u"许昌市"_s, QString(), u"超市"_s};
        core().queueJobs(jobsOf(queue));
    }
    // The secondary window reports the end of its page load.
    void secondaryPageLoaded() {
        // A main-frame load event for the secondary window is what moves a secondary slot that
        // waits at step -2 on to step 1.
        driver.onFrameLoaded(SlotRole::Secondary, secondary, BrowserSlot::mainFrame());
    }
    // Asks for the 360 driver by id rather than through the selected source, and is set after the
    // base-class core exists.
    Map360Driver& driver = static_cast<Map360Driver&>(*core().source().driverOf(SourceId::Map360));
};

} // namespace

TEST(Map360Driver, ScriptsAreTheSitesOwnWithTheJobEscaped) {
    // City, district and keyword are joined with spaces and followed by one, so an empty district
    // leaves two spaces between city and keyword.
    EXPECT_EQ(Map360Driver::searchScript({u"许昌市"_s, QString(), u"超市"_s}),
              u"$(\"#keywordTxt\").val(\"许昌市  超市 \"); $(\"#searchButton\").click(); "
              "app.updateStep(\"3\");"_s);
    // A double quote in the job reaches the page backslash-escaped inside the quoted value.
    EXPECT_TRUE(Map360Driver::searchScript({u"a\"b"_s, QString(), u"c"_s})
                    .startsWith(u"$(\"#keywordTxt\").val(\"a\\\"b  c \");"_s));
    EXPECT_EQ(Map360Driver::nextPageScript(),
              u"$(\"div.show-all-poi\").click(); $(\"div[class='list_page'] a\").each(function(){"
              "if(this.innerText==\"下一页\"){ this.click(); return false;}});"_s);
    EXPECT_EQ(Map360Driver::indexPageScript(),
              u"$(\"div.show-all-poi\").click(); $(\"div[class^='index-pagination'] a\").each("
              "function(){if(this.innerText==\"下一页\"){ this.click(); app.updateStep(\"3\"); "
              "return false;}});"_s);
}

TEST(Map360Driver, EachPrimaryStepHasItsScripts) {
    // Steps 0 and 1 both search, step 3 harvests then pages, step 4 uses the index pager, and -1
    // sends nothing.
    const struct {
        const char* name;
        int step;
        QStringList scripts;
    } rows[] = {
        {"loading", -1, {}},
        {"search at 0", 0, {Map360Driver::searchScript({u"许昌市"_s, QString(), u"超市"_s})}},
        {"search at 1", 1, {Map360Driver::searchScript({u"许昌市"_s, QString(), u"超市"_s})}},
        {"results", 3, {Map360Driver::harvestScript(), Map360Driver::nextPageScript()}},
        {"index page", 4, {Map360Driver::indexPageScript()}},
    };
    for (const auto& row : rows) {
        Map360Core f;
        f.secondarySlot().job = {u"乙市"_s, QString(), u"超市"_s}; // keep the secondary slot busy
        f.primarySlot().step = row.step;
        // Only the primary window's scripts are checked, so the busy secondary slot's own work
        // does not enter the comparison.
        f.driver.tick();
        EXPECT_EQ(f.primary.scripts, row.scripts) << row.name;
    }
}

// The secondary slot takes its job from the queue, then searches only once its fresh start
// page has loaded, not in the page of the job before.
TEST(Map360Driver, TheSecondarySlotSearchesOnceItsStartPageHasLoaded) {
    Map360Core f({u"乙市@@@@@@超市"_s, u"丙市@@@@@@超市"_s});
    // One tick gives the idle secondary slot 乙市 from the queue, blanks its window, then loads an
    // address under the 360 base.
    f.driver.tick();
    EXPECT_EQ(f.secondarySlot().job.city, u"乙市"_s);
    EXPECT_EQ(f.secondary.loads, (QStringList{u"about:blank"_s, u"http://360.test/old"_s}));
    EXPECT_EQ(f.secondarySlot().step, -2);
    // The status still names the primary job, not the job the secondary slot just took.
    EXPECT_EQ(f.core().panel().status, u"正在采集：许昌市 超市"_s);

    f.driver.tick();
    // While at -2 a tick sends no script to the secondary window.
    EXPECT_TRUE(f.secondary.scripts.isEmpty());
    f.secondaryPageLoaded();
    EXPECT_EQ(f.secondarySlot().step, 1);
    f.driver.tick();
    EXPECT_EQ(f.secondary.scripts,
              QStringList{Map360Driver::searchScript({u"乙市"_s, QString(), u"超市"_s})});
}

// Both slots start at step 3 with the last title already checked, so no new title ever comes.
TEST(Map360Driver, AOnePageListEndsOnTheFifthTick) {
    Map360Core f({u"乙市@@@@@@超市"_s});
    f.secondarySlot().job = {u"丙市"_s, QString(), u"超市"_s};
    f.secondarySlot().step = 3;
    f.primarySlot().step = 3;
    f.primarySlot().lastRowTitle = f.primarySlot().lastCheckedRowTitle = u"便民超市"_s;
    int ticks = 0;
    // The loop stops as soon as the primary job changes, so ticks counts the ticks up to its
    // completion.
    while (f.primarySlot().job.city == u"许昌市"_s && ticks < 20) {
        f.driver.tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(f.primarySlot().job.city, u"乙市"_s);
}

// The run ends when both slots have found the queue empty, whichever finds it last.
TEST(Map360Driver, TheRunEndsWhenBothSlotsAreDone) {
    Map360Core f;
    f.driver.tick(); // the secondary slot finds the queue empty
    EXPECT_EQ(f.secondarySlot().step, 999);
    EXPECT_TRUE(f.core().panel().running());
    // The secondary slot already found the queue empty, so this completion of the primary job also
    // stops the run.
    f.driver.completeJob();
    EXPECT_EQ(f.primarySlot().step, 999);
    EXPECT_FALSE(f.core().panel().running());
}

TEST(Map360Driver, RecordsLoseTheDetailLinkAndAddressLabel) {
    QString title = u"便民超市 - 详情>>"_s;
    QString address = u"地址：许昌市魏都区1号"_s;
    Map360Core f;
    // Both strings are edited in place; the title here keeps the space that stood before the
    // removed suffix.
    f.driver.cleanRecord(title, address);
    EXPECT_EQ(title, u"便民超市 "_s);
    EXPECT_EQ(address, u"许昌市魏都区1号"_s);
}
