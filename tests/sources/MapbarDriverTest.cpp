// The Mapbar driver's tick against a recording browser.
#include "sources/mapbar/MapbarDriver.h"
#include "support/JobTexts.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// No host override: the tests of searchAddress pass the base themselves, and tick results are
// checked only by their address ending.
struct MapbarCore : CoreFixture {
    MapbarCore() {
        core().panel().setState(RunState::Running);
        selectSource(SourceId::Mapbar);
        primarySlot().job = {u"许昌市"_s, QString(), u"超市"_s};
    }
    void tick() { driver.tick(); }
    MapbarDriver& driver = static_cast<MapbarDriver&>(*core().source().driverOf(SourceId::Mapbar));
};

// City goes in c and district plus keyword, with no separator, in k; pn=1 and rn=10 are fixed and
// no character is escaped, as the quotes case shows.
TEST(MapbarDriver, SearchAddressCarriesTheJobAsItIs) {
    const struct {
        const char* name;
        Job job;
        QString address;
    } cases[] = {
        {"no district",
         {u"许昌市"_s, QString(), u"超市"_s},
         u"http://mb.test/search/#c=许昌市&k=超市&pn=1&rn=10&wf=ls"_s},
        {"district before keyword",
         {u"许昌市"_s, u"魏都区"_s, u"超市"_s},
         u"http://mb.test/search/#c=许昌市&k=魏都区超市&pn=1&rn=10&wf=ls"_s},
        {"quotes stay",
         {u"a'b"_s, QString(), u"c\"d\\</script>"_s},
         u"http://mb.test/search/#c=a'b&k=c\"d\\</script>&pn=1&rn=10&wf=ls"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapbarDriver::searchAddress(u"http://mb.test"_s, c.job), c.address) << c.name;
}

TEST(MapbarDriver, ScriptsAreExactlyTheSitesHarvestAndPager) {
    EXPECT_EQ(MapbarDriver::harvestScript(),
              u"$(\"#olResult li\").each( function(){ var t=$(this).find(\"h2 a\")[0];var a=$(thi"
              "s).find(\"p\").last().prev().prev();var p=$(this).find(\"p\").last().prev(); var s"
              "=$(this).find(\"h2 a\")[1];var title=\"\";var addr=\"\";var phone=\"\";var src=\"\""
              ";if(t){title=t.innerText;};  if(p){phone=p.text()};  if(a){addr=a.text()}; if(s){s"
              "rc=s.href};app.setDataRow(title,phone,addr,src,\"\",\"\");}); "_s);
    EXPECT_EQ(MapbarDriver::nextPageScript(),
              u" $(\"div#pnBar a\").each(function(){if(this.innerText==\">\"){ this.click(); app.u"
              "pdateStep(\"1\"); return false;}}); "_s);
}

// Steps -4 and -2 load the search page and move to -1; -1 and 1 harvest then page, each keeping
// its step; 4 only pages; any other step does nothing.
TEST(MapbarDriver, EachStepHasItsAction) {
    const QString harvest = MapbarDriver::harvestScript();
    const QString next = MapbarDriver::nextPageScript();
    const struct {
        const char* name;
        int step;
        bool loads;
        QStringList scripts;
        int stepAfter;
    } cases[] = {
        {"after completion", -4, true, {}, -1},      {"at run start", -2, true, {}, -1},
        {"loading", -1, false, {harvest, next}, -1}, {"page showing", 1, false, {harvest, next}, 1},
        {"next page only", 4, false, {next}, 4},     {"other step", 5, false, {}, 5},
    };
    for (const auto& c : cases) {
        MapbarCore f;
        f.primarySlot().step = c.step;
        f.tick();
        EXPECT_EQ(f.primary.loads.size(), c.loads ? 1 : 0) << c.name;
        if (c.loads) {
            EXPECT_TRUE(
                f.primary.loads.first().endsWith(u"/search/#c=许昌市&k=超市&pn=1&rn=10&wf=ls"_s))
                << c.name;
        }
        EXPECT_EQ(f.primary.scripts, c.scripts) << c.name;
        EXPECT_EQ(f.primarySlot().step, c.stepAfter) << c.name;
        // waitTicks ends at 1 only for a step that neither loaded nor was above 0, which here is
        // -1.
        EXPECT_EQ(f.primarySlot().waitTicks, c.loads || c.step > 0 ? 0 : 1) << c.name;
    }
}

// On the last page the same titles come on every tick; the sixth such tick ends the job,
// completion blanks the page and the next tick loads the next job.
TEST(MapbarDriver, TheWatchdogEndsAJobOnItsSixthTickWithoutNewTitles) {
    MapbarCore f;
    // The queued job has a district, so the loop below ends exactly when it is installed.
    f.core().queueJobs(jobsOf({u"许昌市@@@魏都区@@@超市"_s}));
    f.primarySlot().step = 1;
    f.primarySlot().lastRowTitle = u"许昌便民超市(第23店)"_s;
    // Marking the title as already checked means the first tick sees nothing new.
    f.primarySlot().lastCheckedRowTitle = f.primarySlot().lastRowTitle;
    int ticks = 0;
    while (f.primarySlot().job.district.isEmpty() && ticks < 20) {
        f.tick();
        ++ticks;
    }
    // Six ticks without a new title end the job; completion blanks the page and leaves -4 instead
    // of searching at once.
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(f.primarySlot().step, -4);
    EXPECT_EQ(f.primary.loads, QStringList{u"about:blank"_s});
    // One more tick loads the new job's address, with the district put right before the keyword,
    // and moves to -1.
    f.tick();
    EXPECT_TRUE(f.primary.loads.last().endsWith(u"#c=许昌市&k=魏都区超市&pn=1&rn=10&wf=ls"_s));
    EXPECT_EQ(f.primarySlot().step, -1);
}

} // namespace
