// The Amap driver's tick, branch by branch, against a recording browser.
#include "sources/amap/AmapDriver.h"
#include "common/Platform.h"
#include "sources/amap/AmapScripts.h"
#include "support/JobTexts.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Place-page prefix handed to the script builders; the scripts append poi.id to it to form each
// row's link.
const QString base = u"https://www.amap.test/place/"_s;

// Each test gets a running panel with Amap selected and the primary slot holding the job 北京市 / 餐饮.
struct AmapCore : CoreFixture {
    AmapCore() {
        core().panel().setState(RunState::Running);
        selectSource(SourceId::Amap);
        primarySlot().job = {u"北京市"_s, QString(), u"餐饮"_s};
        // Setting the reload time to now keeps the three-minute reload from taking the first tick.
        // Only EveryThreeMinutesATickOnlyReloadsTheStartPage moves it back.
        driver.setReloadTick(tickCount());
    }
    void tick() { driver.tick(); }
    // The static_cast needs the driver registered for SourceId::Amap to be an AmapDriver. The
    // member is initialised before the constructor body runs, so setReloadTick above can use it.
    AmapDriver& driver = static_cast<AmapDriver&>(*core().source().driverOf(SourceId::Amap));
};

// The city search lists a page when the count is under 800 or the page index is under 18, so a
// large city is paged through 17 before page 18 sends step 5 for the area list. The job ends with
// step 20 once pageSize times page covers the count: at page 2, a count of 90 is at most 100, so
// 20. The token 7 is stored in window.dvzJob and checked in the callback, so an answer for another
// job is dropped.
TEST(AmapScripts, OrdinaryValuesGiveTheScriptsExactly) {
    EXPECT_EQ(
        AmapScripts::citySearch(2, u"北京市"_s, u"餐饮"_s, base, 7),
        u"window.dvzJob=7;"
        "AMap.service([\"AMap.PlaceSearch\"], function() {var placeSearch = new AMap.PlaceSearch"
        "({ pageSize: 50,pageIndex: 2,extensions:\"all\",city:'北京市'});placeSearch.search('餐饮"
        "', function(status, result) {if(window.dvzJob!==7)return;"
        "if(result.info==\"OK\" && result.poiList.count>0&& (result."
        "poiList.count<800||2<18) ){for(var i=0; i<result.poiList.pois.length; i++){var poi=resul"
        "t.poiList.pois[i];var addr=poi.adname+poi.address;if(addr&&addr.lastIndexOf(poi.cityname"
        ")<0){addr=poi.cityname+addr;};app.setDataRow(poi.name, poi.tel, addr,\"https://www.a"
        "map.test/place/\"+poi.id ,poi.location.lng+\"\",poi.location.lat+\"\");  }"
        "if(result.poiList.count<800&&100>=result.poiList.count){app.updateStep(\"20\");}}else if(r"
        "esult.info==\"OK\" && result.poiList.count>=800){app.updateStep(\"5\");}else{app.update"
        "Step(\"20\");} });});"_s);
    // The area list counts calls in window.dvzAreaToken, so only the latest call's answer adds
    // areas. A sub-district with children adds each child under its parent's name, and one without
    // adds itself with NA. Step 3 is sent right after the search starts, not in its callback.
    EXPECT_EQ(
        AmapScripts::areaList(u"北京市"_s),
        u"(function(){var token=(window.dvzAreaToken=(window.dvzAreaToken||0)+1);"
        "AMap.plugin('AMap.DistrictSearch', function (){ var districtSearch = new AMap.District"
        "Search({level: 'biz_area', subdistrict: 2}); districtSearch.search('北京市', function(st"
        "atus, result) { if(window.dvzAreaToken!==token)return; if(result.districtList&&result.districtList.length==1&&result.district"
        "List[0].districtList){   for(var i=0;i<result.districtList[0].districtList.length;i++){ "
        "    var area=result.districtList[0].districtList[i];if(area.districtList){  for(var j=0;"
        "j<area.districtList.length;j++){app.setSearchArea(result.districtList[0].name,area.name"
        ",area.districtList[j].name,area.districtList[j].center.lng+'',area.districtList[j].cent"
        "er.lat+''); }}else{app.setSearchArea(result.districtList[0].name,\"NA\",area.name,area.c"
        "enter.lng+'',area.center.lat+'');} } }})}); app.updateStep(\"3\");})();"_s);
    // The nearby search uses a radius of 6000 around the given centre and keeps only points whose
    // cityname equals the job's city. An empty page sends step 3, the step that takes the next
    // area.
    EXPECT_EQ(
        AmapScripts::areaSearch(1, u"餐饮"_s, u"116.4"_s, u"39.9"_s, u"北京市"_s, base, 7),
        u"window.dvzJob=7;"
        "AMap.service([\"AMap.PlaceSearch\"], function() { var placeSearch = new AMap.PlaceSear"
        "ch({ pageSize: 50,pageIndex: 1,extensions:\"all\"});placeSearch.searchNearBy('餐饮', new"
        " AMap.LngLat(116.4, 39.9), 6000, function(status, result) {if(window.dvzJob!==7)return;"
        " if(result.info==\"OK\" && re"
        "sult.poiList.pois.length>0){for(var i=0; i<result.poiList.pois.length; i++){var poi=resu"
        "lt.poiList.pois[i];if((poi.cityname==\"北京市\") ){var addr=poi.adname+poi.address;if(ad"
        "dr&&addr.lastIndexOf(poi.cityname)<0){addr=poi.cityname+addr;};app.setDataRow(poi.name, "
        "poi.tel, addr,\"https://www.amap.test/place/\"+poi.id ,poi.location.lng+\"\",poi"
        ".location.lat+\"\");  }}}else{app.updateStep(\"3\");} });});"_s);
}

// Values from the user or from the service cannot add code to a script.
TEST(AmapScripts, JobAndServiceValuesCannotLeaveTheirPlaces) {
    const QString keyword = u"a'b\"c\\d</script>"_s;
    const QString escaped = u"a\\'b\\\"c\\\\d\\u003c/script\\u003e"_s;
    EXPECT_TRUE(AmapScripts::citySearch(1, keyword, keyword, base, 1)
                    .contains(u"city:'"_s + escaped + u"'});placeSearch.search('"_s + escaped +
                              u"', function"_s));
    EXPECT_TRUE(AmapScripts::areaList(keyword).contains(u".search('"_s + escaped + u"', f"_s));
    // The longitude and city carry script text. The expectations show that a coordinate that is
    // not a number reaches the script as NaN and that the city stays inside its quoted comparison.
    const QString around = AmapScripts::areaSearch(1, keyword, u"1);app.updateStep('9');("_s,
                                                   u"NaN"_s, u"x\");app.updateStep(\"9"_s, base,
                                                   1);
    EXPECT_TRUE(around.contains(u"new AMap.LngLat(NaN, NaN)"_s));
    EXPECT_TRUE(around.contains(u"poi.cityname==\"x\\\");app.updateStep(\\\"9\")"_s));
}

// Every case starts at page 2. Traced against the table, steps 1 and -1 send a city search and
// move to page 3, and step 5 sends the area list and keeps the page. Step 3 takes the first area:
// step 4, page 1, and the job's district becomes the area name. An area of four fields instead of
// five is dropped with page 0 and no script. Step 4 asks the next page around the area, and -2
// does nothing.
TEST(AmapDriver, EachStepHasItsAction) {
    const QString area = u"北京市@朝阳区@望京@116.47@40.0"_s;
    const struct {
        const char* name;
        int step;
        QStringList areas;
        QString scriptStart; // empty: no script
        int stepAfter;
        int pageAfter;
        QString districtAfter;
    } cases[] = {
        {"city search at 1", 1, {}, u"window.dvzJob="_s, 1, 3, QString()},
        {"city search at -1", -1, {}, u"window.dvzJob="_s, -1, 3, QString()},
        {"area list at 5", 5, {}, u"(function(){var token="_s, 5, 2, QString()},
        {"take an area at 3", 3, {area, area}, u"window.dvzJob="_s, 4, 1, u"望京"_s},
        {"drop a broken area at 3",
         3,
         {u"北京市@望京@116.47@40.0"_s, area},
         QString(),
         3,
         0,
         QString()},
        {"next page around the area at 4", 4, {}, u"window.dvzJob="_s, 4, 3, QString()},
        {"nothing at -2", -2, {}, QString(), -2, 2, QString()},
    };
    for (const auto& c : cases) {
        AmapCore f;
        f.primarySlot().step = c.step;
        f.driver.setPage(2);
        f.driver.searchAreas() = c.areas;
        f.tick();
        // A non-empty scriptStart means exactly one script was sent on this tick.
        EXPECT_EQ(f.primary.scripts.size(), c.scriptStart.isEmpty() ? 0 : 1) << c.name;
        if (!f.primary.scripts.isEmpty()) {
            EXPECT_TRUE(f.primary.scripts.first().startsWith(c.scriptStart)) << c.name;
        }
        EXPECT_EQ(f.primarySlot().step, c.stepAfter) << c.name;
        EXPECT_EQ(f.driver.page(), c.pageAfter) << c.name;
        EXPECT_EQ(f.primarySlot().job.district, c.districtAfter) << c.name;
        // A tick removes at most one area, taken or dropped: two areas leave one, none leave none.
        EXPECT_EQ(f.driver.searchAreas().size(), std::max<qsizetype>(0, c.areas.size() - 1))
            << c.name;
        EXPECT_TRUE(f.messages.isEmpty()) << c.name;
    }
}

// An area is city@district@area@lng@lat. The centre goes through as text, NaN included, and the
// search starts at page 1 under the current job token. The status joins the city, the area name
// and the keyword.
TEST(AmapDriver, AnAreaIsSearchedAroundItsCentreForItsCity) {
    AmapCore f;
    f.primarySlot().step = 3;
    f.driver.searchAreas() = {u"北京市@朝阳区@望京@116.47@NaN"_s};
    f.tick();
    EXPECT_EQ(f.driver.areaCity(), u"北京市"_s);
    EXPECT_EQ(f.driver.areaLng(), u"116.47"_s);
    EXPECT_EQ(f.driver.areaLat(), u"NaN"_s);
    ASSERT_EQ(f.primary.scripts.size(), 1);
    EXPECT_EQ(f.primary.scripts.first(),
              AmapScripts::areaSearch(1, u"餐饮"_s, u"116.47"_s, u"NaN"_s, u"北京市"_s,
                                      AmapScripts::placePageBase(f.core().hosts()),
                                      f.driver.jobToken()));
    EXPECT_EQ(f.core().panel().status, u"正在采集：北京市 望京 餐饮"_s);
}

// Areas are searched only for the job that asked for them: the rest of an ended job's list is
// dropped, the page is told the new job (so it drops an answer still on its way for the old
// one), and an area already sent is ignored.
TEST(AmapDriver, AreasOfAnEndedJobAreNotSearchedForTheNext) {
    AmapCore f;
    f.core().queueJobs(jobsOf({u"上海市@@@@@@酒店"_s}));
    f.primarySlot().step = AmapDriver::AreaListWanted;
    f.tick();
    ASSERT_EQ(f.primary.scripts, QStringList{AmapScripts::areaList(u"北京市"_s)});
    f.driver.addSearchArea(u"北京市@朝阳区@望京@116.47@39.99"_s);
    f.driver.addSearchArea(u"北京市@朝阳区@三里屯@116.45@39.93"_s);
    EXPECT_EQ(f.driver.searchAreas().size(), 2);

    f.primarySlot().step = AmapDriver::JobDone; // the job ends before its areas were searched
    f.primary.scripts.clear();
    const int oldJob = f.driver.jobToken();
    f.tick();
    EXPECT_EQ(f.primarySlot().job.city, u"上海市"_s);
    EXPECT_TRUE(f.driver.searchAreas().isEmpty());
    EXPECT_NE(f.driver.jobToken(), oldJob);
    EXPECT_EQ(f.primary.scripts, QStringList{AmapScripts::startJob(f.driver.jobToken())});

    // This answer arrives after the new job began, so no list accepts it and the list stays empty.
    f.driver.addSearchArea(u"北京市@朝阳区@国贸@116.46@39.91"_s); // sent before the page heard
    EXPECT_TRUE(f.driver.searchAreas().isEmpty());
    // NextArea with no area left ends the job. With the queue now empty the step becomes 999, so
    // any other step would mean an old area was searched.
    f.primarySlot().step = AmapDriver::NextArea;
    f.tick();
    EXPECT_EQ(f.primarySlot().step, 999) << "the new job searched an area of the old one";
}

// Step 20, and step 3 with no areas, both end the job. The first tick takes the queued 上海市 job
// with step 1, page 0 and a startJob script. On the second tick the queue is empty, so the step
// becomes 999 and the panel stops.
TEST(AmapDriver, AJobEndsAtStepTwentyOrWhenNoAreaIsLeft) {
    for (int step : {20, 3}) {
        AmapCore f;
        f.core().queueJobs(jobsOf({u"上海市@@@@@@酒店"_s}));
        f.primarySlot().step = step;
        f.driver.setPage(7);
        f.tick();
        EXPECT_EQ(f.primarySlot().job.city, u"上海市"_s) << step;
        EXPECT_EQ(f.primarySlot().job.keyword, u"酒店"_s) << step;
        EXPECT_EQ(f.primarySlot().step, 1) << step;
        EXPECT_EQ(f.driver.page(), 0) << step;
        EXPECT_EQ(f.primary.scripts, QStringList{AmapScripts::startJob(f.driver.jobToken())})
            << step;

        f.primarySlot().step = step;
        f.tick();
        EXPECT_EQ(f.primarySlot().step, 999) << step;
        EXPECT_FALSE(f.core().panel().running()) << step;
    }
}

TEST(AmapDriver, EveryThreeMinutesATickOnlyReloadsTheStartPage) {
    AmapCore f;
    f.primarySlot().step = 4;
    f.driver.setPage(6);
    // Putting the reload time just past ReloadIntervalMs in the past makes this tick the reloading
    // one.
    f.driver.setReloadTick(tickCount() - AmapDriver::ReloadIntervalMs - 1);
    f.tick();
    // The tick loads a blank page and then the start page's HTML, sends no script and leaves step
    // and page as they were. It also sets the reload time to now, so the next tick works normally
    // and sends one script.
    EXPECT_EQ(f.primary.loads, (QStringList{u"about:blank"_s, u"html:about:blank"_s}));
    EXPECT_TRUE(
        f.primary.lastHtml.contains(u"/maps?v=1.4.9&key=3fa71e0c5d26b04e6c1d7a5b2e0f4c35"_s));
    EXPECT_TRUE(f.primary.scripts.isEmpty());
    EXPECT_EQ(f.primarySlot().step, 4);
    EXPECT_EQ(f.driver.page(), 6);
    EXPECT_LE(tickCount() - f.driver.reloadTick(), 1000);

    f.tick();
    EXPECT_EQ(f.primary.loads.size(), 2);
    EXPECT_EQ(f.primary.scripts.size(), 1);
}

// The recording browser never answers, so step 1 stays unchanged. The first tick sees a new step
// and 31 quiet ticks follow, after which the job changes to 上海市 and deadTicks is reset. The cap of
// 50 ends the loop if that never happens.
TEST(AmapDriver, CountWatchdogEndsAJobAfterThirtyOneQuietTicks) {
    AmapCore f;
    f.core().queueJobs(jobsOf({u"上海市@@@@@@酒店"_s}));
    f.primarySlot().step = 1;
    int ticks = 0;
    while (f.primarySlot().job.city == u"北京市"_s && ticks < 50) {
        f.tick();
        ++ticks;
    }
    // The first tick sees a new step; 31 quiet ones follow.
    EXPECT_EQ(ticks, 32);
    EXPECT_EQ(f.primarySlot().deadTicks, 0);
}

// Without browsers the tick fails, and the failure reaches the user as the single message 软件遇到异常
// instead of leaving the test.
TEST(AmapDriver, AFailingTickShowsTheFaultMessage) {
    AmapCore f;
    f.core().setBrowsers(nullptr, nullptr);
    f.primarySlot().step = 1;
    f.tick();
    EXPECT_EQ(f.messages, QStringList{u"软件遇到异常"_s});
}

} // namespace
