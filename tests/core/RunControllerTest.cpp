/*
 * Tests how RunController starts, refuses, stops and restarts a run through a CoreFixture. It
 * covers the job queue built from the city and keyword texts, how the city memo is parsed for each
 * source, exclusion words, key handling for Tencent, the browser windows that page-based sources
 * ask for, and how a damaged resume record is reported. Most tests build a fresh fixture and call
 * start with a source and the two texts. They then read the panel, the primary slot and
 * queuedJobs: the first job runs in the primary slot and queuedJobs lists the rest in order.
 * Messages shown to the user collect in f.messages.
 */
#include "core/RunController.h"
#include "core/JobQueueBuilder.h"
#include "settings/DivisionList.h"
#include "sources/SourceCatalog.h"
#include "sources/tianditu/TiandituDriver.h"
#include "store/RunStore.h"
#include "support/JobTexts.h"
#include "store/StoredRun.h"
#include "support/CoreFixture.h"
#include "core/RecordIntake.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds count distinct lines, each the text followed by its index; for example, lines(3, "市")
// gives "市0\n市1\n市2". The tests use it to sit at, and one past, the limit of 100 lines.
QString lines(int count, const QString& text) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << text + QString::number(i);
    return list.join(u'\n');
}

} // namespace

// Each job is shown as its text, '#' and its number, so one comparison checks both the order of
// the jobs and how they are numbered.
TEST(JobQueueBuilder, PairsByCityThenKeywordWithDistrictsAfterEachPair) {
    const auto districts = [](const QString& city) {
        return QStringList{city + u"1区"_s, city + u"2区"_s, city + u"3区"_s};
    };
    const auto texts = [](const QList<Job>& jobs) {
        QStringList list;
        for (const Job& job : jobs)
            list << job.text() + u'#' + QString::number(job.number);
        return list;
    };
    // Without districts the order is city first, keyword second: A with K, A with L, then B with K
    // and with L, numbered 0 to 3 across the whole list.
    EXPECT_EQ(texts(buildRunJobs({u" A"_s, u" B"_s}, {u"K"_s, u"L"_s}, false, districts)),
              (QStringList{u" A@@@@@@K#0"_s, u"A@@@@@@L#1"_s, u"B@@@@@@K#2"_s, u"B@@@@@@L#3"_s}));
    // With districts, each city and keyword pair is followed by one job for each district the
    // lambda gives, in its order. Two cities with three districts give 2×(1+3)=8 jobs, so B's
    // first job is number 4.
    EXPECT_EQ(texts(buildRunJobs({u"A"_s, u"B"_s}, {u"K"_s}, true, districts)),
              (QStringList{u"A@@@@@@K#0"_s, u"A@@@A1区@@@K#1"_s, u"A@@@A2区@@@K#2"_s,
                           u"A@@@A3区@@@K#3"_s, u"B@@@@@@K#4"_s, u"B@@@B1区@@@K#5"_s,
                           u"B@@@B2区@@@K#6"_s, u"B@@@B3区@@@K#7"_s}));
}

// Only the first pair, A with K, goes into the primary slot; the other three pairs wait in the
// queue, and the Tianditu tick is 1000 ms.
TEST(RunController, TiandituStartQueuesTheOtherPairsAndRuns) {
    CoreFixture f;
    f.start(SourceId::Tianditu, u"A\nB"_s, u"K\nL"_s);
    CollectorCore& core = f.core();
    EXPECT_TRUE(core.panel().running());
    EXPECT_EQ(core.panel().state(), RunState::Running);
    EXPECT_EQ(core.source().id(), SourceId::Tianditu);
    EXPECT_EQ(core.intake().sourceLabel(), u"天地图"_s);
    EXPECT_EQ(core.runTimer().interval(), 1000);
    EXPECT_EQ(core.slot(SlotRole::Primary).job.city, u"A"_s);
    EXPECT_EQ(core.slot(SlotRole::Primary).job.keyword, u"K"_s);
    EXPECT_EQ(core.panel().status, u"正在采集：A K"_s);
    // The queue keeps the build order and leaves out the job already running.
    EXPECT_EQ(f.queuedJobs(), (QStringList{u"A@@@@@@L"_s, u"B@@@@@@K"_s, u"B@@@@@@L"_s}));
    EXPECT_TRUE(f.messages.isEmpty());
}

TEST(RunController, DistrictSourcesQueueTheDistrictsOfEachCity) {
    CoreFixture f;
    // With countyLevel off, the districts of each city are queued; the city-wide job runs first,
    // so the queue holds only the 11 district jobs.
    f.core().panel().countyLevel = false;
    f.start(SourceId::Tencent, u"广州市"_s, u"餐饮"_s);
    const QStringList jobs = f.queuedJobs();
    ASSERT_EQ(jobs.size(), 11);
    EXPECT_EQ(jobs.first(), u"广州市@@@荔湾区@@@餐饮"_s);
    EXPECT_EQ(jobs.last(), u"广州市@@@增城区@@@餐饮"_s);
}

// One refused start: a name for the test label, the source, the two texts and the single message
// expected.
struct RefusedStart {
    const char* name;
    SourceId source;
    QString cities;
    QString keywords;
    QString message;
};

class RunControllerRefusal : public ::testing::TestWithParam<RefusedStart> {};

// A refused start shows exactly one message and changes nothing else: the panel is not running,
// the status stays empty and the timer stays stopped.
TEST_P(RunControllerRefusal, ShowsTheMessageAndStaysIdle) {
    CoreFixture f;
    f.start(GetParam().source, GetParam().cities, GetParam().keywords);
    EXPECT_EQ(f.messages, QStringList{GetParam().message});
    EXPECT_FALSE(f.core().panel().running());
    EXPECT_TRUE(f.core().panel().status.isEmpty());
    EXPECT_FALSE(f.core().runTimer().isActive());
}

// A memo of blanks is no city, and commas alone (full-width or half-width) are no keyword. 101
// lines are over the limit for cities and keywords alike, and only the keyword message names the
// limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunControllerRefusal,
    ::testing::Values(RefusedStart{"NoCity", SourceId::Tianditu, u" \n"_s, u"餐饮"_s,
                                   u"请选择城市或者输入城市"_s},
                      RefusedStart{"NoKeyword", SourceId::Tianditu, u"北京市"_s, u"，,"_s,
                                   u"请输入关键词"_s},
                      RefusedStart{"TooManyCities", SourceId::Tianditu, lines(101, u"市"_s),
                                   u"餐饮"_s, u"输入太多城市"_s},
                      RefusedStart{"TooManyKeywords", SourceId::Tianditu, u"北京市"_s,
                                   lines(101, u"词"_s), u"输入太多关键词，超过了100个"_s}),
    [](const auto& info) { return std::string(info.param.name); });

// Exactly 100 lines of each are accepted in full, the edge that the 101-line cases above fall
// past.
TEST(RunController, HundredLinesAreAccepted) {
    CoreFixture f;
    f.start(SourceId::Tianditu, lines(100, u"市"_s), lines(100, u"词"_s));
    EXPECT_TRUE(f.messages.isEmpty());
    EXPECT_EQ(f.core().inputs().cityList.size(), 100);
    EXPECT_EQ(f.core().inputs().keywordList.size(), 100);
}

struct CityInput {
    const char* name;
    SourceId source;
    QString memo;
    QStringList cities;
};

class RunControllerCities : public ::testing::TestWithParam<CityInput> {};

// readCities runs on a request made from the panel without starting a run, so only the parsing is
// checked.
TEST_P(RunControllerCities, AreParsedPerSource) {
    CoreFixture f;
    f.core().panel().source = GetParam().source;
    f.core().panel().cityMemo = GetParam().memo;
    ASSERT_TRUE(f.core().control().readCities(RunRequest::fromForm(f.core().panel())));
    EXPECT_EQ(f.core().inputs().cityList, GetParam().cities);
}

// Tencent and Amap drop every blank, while Baidu only trims the ends. A full-width comma, CRLF and
// empty lines all split the memo, and empty entries are dropped. From "广东省 广州市", Mapbar keeps only
// the part after the blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunControllerCities,
    ::testing::Values(
        CityInput{"TencentDropsAllBlanks", SourceId::Tencent, u" 广 州 市 "_s, {u"广州市"_s}},
        CityInput{"AmapDropsAllBlanks", SourceId::Amap, u"北 京"_s, {u"北京"_s}},
        CityInput{"BaiduTrimsOnly", SourceId::Baidu, u" 广 州 市 "_s, {u"广 州 市"_s}},
        CityInput{"FullWidthCommaSplits",
                  SourceId::Tianditu,
                  u"北京市，上海市\r\n\n天津市"_s,
                  {u"北京市"_s, u"上海市"_s, u"天津市"_s}},
        CityInput{"MapbarExtractsLongNames",
                  SourceId::Mapbar,
                  u"广东省 广州市\n广东广州\n广州"_s,
                  {u"广州市"_s, u"广东广州"_s, u"广州"_s}}),
    [](const auto& info) { return std::string(info.param.name); });

// The picker gives 郑州市 and 许昌市 of 河南省; typed again, with or without the province, 许昌市
// is not a second city of the run.
void pickZhengzhouAndXuchang(CoreFixture& f) {
    // The picker is asked for its names either with or without the province; which form a source
    // uses decides how a typed duplicate is matched.
    f.core().control().setPickerSelection([](bool withProvince) {
        return withProvince ? QStringList{u"河南省 郑州市"_s, u"河南省 许昌市"_s}
                            : QStringList{u"郑州市"_s, u"许昌市"_s};
    });
}

// Picked cities come first and typed ones follow. Each spelling of 许昌市 that the typed text
// repeats, with or without the province or its blanks, is dropped as a duplicate. 新许昌市 stays,
// since only whole names match. Baidu keeps the province form of the picks, while Amap and Mapbar
// use the plain names.
TEST(RunController, ACityBothTypedAndPickedIsReadOnce) {
    const QString typed = u"许昌市\n河南省 许昌市\n河南省许昌市\n 河南 许昌市 \n开封市\n新许昌市"_s;
    struct Case {
        SourceId source;
        QStringList cities;
    };
    const Case cases[] = {
        {SourceId::Baidu, {u"河南省 郑州市"_s, u"河南省 许昌市"_s, u"开封市"_s, u"新许昌市"_s}},
        {SourceId::Amap, {u"郑州市"_s, u"许昌市"_s, u"开封市"_s, u"新许昌市"_s}},
        {SourceId::Mapbar, {u"郑州市"_s, u"许昌市"_s, u"开封市"_s, u"新许昌市"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SourceCatalog::label(c.source).toStdString());
        CoreFixture f;
        pickZhengzhouAndXuchang(f);
        f.core().panel().source = c.source;
        f.core().panel().cityMemo = typed;
        ASSERT_TRUE(f.core().control().readCities(RunRequest::fromForm(f.core().panel())));
        EXPECT_EQ(f.core().inputs().cityList, c.cities);
    }

    // A Tianditu run takes the picks in their province form: 河南省 郑州市 runs, and the queue starts
    // with 河南省 许昌市.
    CoreFixture f;
    pickZhengzhouAndXuchang(f);
    f.start(SourceId::Tianditu, typed, u"超市"_s);
    EXPECT_EQ(f.core().slot(SlotRole::Primary).job.city, u"河南省 郑州市"_s);
    EXPECT_EQ(f.queuedJobs(), (QStringList{u"河南省 许昌市@@@@@@超市"_s, u"开封市@@@@@@超市"_s,
                                           u"新许昌市@@@@@@超市"_s}));
}

// For titles, runs of blanks and commas split the words, but the trailing ", " still leaves one
// empty word at the end. For addresses, double quotes keep "A B" together as one word.
TEST(RunController, ExclusionWordsSplitAtBlanksAndCommas) {
    CoreFixture f;
    f.core().panel().excludeEdit = u" 甲  乙,丙, "_s;
    f.core().panel().excludeEditAddr = u"\"A B\" C"_s;
    f.start(SourceId::Tianditu, u"北京市"_s, u"餐饮"_s);
    EXPECT_EQ(f.core().inputs().excludeTitleWords, (QStringList{u"甲"_s, u"乙"_s, u"丙"_s, u""_s}));
    EXPECT_EQ(f.core().inputs().excludeAddressWords, (QStringList{u"A B"_s, u"C"_s}));
}

// A second start while running is ignored: A still runs and the queue keeps only B, with no trace
// of C, D or E.
TEST(RunController, StartWhileRunningChangesNothingAndRestartReplacesTheQueue) {
    CoreFixture f;
    f.start(SourceId::Tianditu, u"A\nB"_s, u"K"_s);
    f.start(SourceId::Tianditu, u"C\nD\nE"_s, u"K"_s);
    EXPECT_EQ(f.primarySlot().job.city, u"A"_s);
    EXPECT_EQ(f.queuedJobs(), QStringList{u"B@@@@@@K"_s});

    f.core().control().stop();
    EXPECT_FALSE(f.core().panel().running());
    // Zero done and two left: the job under way in the primary slot counts as unfinished, together
    // with the one queued.
    EXPECT_EQ(f.core().panel().status, u"已停止：完成 0 个任务，还有 2 个没有完成"_s);
    EXPECT_EQ(f.core().panel().state(), RunState::Idle);
    EXPECT_EQ(f.primary.loads.last(), u"about:blank"_s);
    EXPECT_EQ(f.secondary.loads.last(), u"about:blank"_s);
    EXPECT_EQ(f.queuedJobs(), QStringList{u"B@@@@@@K"_s}) << "stop leaves the queue alone";

    // A new start after stop replaces the leftover queue instead of adding to it.
    f.start(SourceId::Tianditu, u"C\nD"_s, u"K"_s);
    EXPECT_EQ(f.queuedJobs(), QStringList{u"D@@@@@@K"_s});
}

// While running, clearRecords and requestExport each only show their message; the export dialog is
// asked for only once the run has stopped.
TEST(RunController, ClearAndExportRefuseWhileRunning) {
    CoreFixture f;
    f.start(SourceId::Tianditu, u"A"_s, u"K"_s);
    bool exportShown = false;
    QObject::connect(&f.core().control(), &RunController::exportDialogRequested,
                     [&] { exportShown = true; });
    f.core().control().clearRecords();
    f.core().control().requestExport();
    EXPECT_EQ(f.messages, (QStringList{u"采集中不能清空"_s, u"正在采集不能导出数据！"_s}));
    EXPECT_FALSE(exportShown);
    f.core().control().stop();
    f.core().control().requestExport();
    EXPECT_TRUE(exportShown);
}

// A single key that is short after trimming is replaced in the settings by the default key, and
// the run still starts.
TEST(RunController, TencentFillsTheDefaultKeyForAShortKey) {
    CoreFixture f;
    f.settings().setKey(u" abc "_s);
    f.start(SourceId::Tencent, u"北京市"_s, u"餐饮"_s);
    EXPECT_EQ(f.settings().trimmedKey(), AppSettings::defaultKey());
    EXPECT_TRUE(f.core().panel().running());
}

// A short line among real keys is no reason to replace the list: the run starts with the keys
// as typed (the service refuses the short one, which is then set aside).
TEST(RunController, TencentKeepsAListThatHoldsARealKey) {
    CoreFixture f;
    f.settings().setKey(u"abc\nQH3MN-WP8XA-0000\n"_s);
    f.start(SourceId::Tencent, u"北京市"_s, u"餐饮"_s);
    EXPECT_EQ(f.settings().keys(), (QStringList{u"abc"_s, u"QH3MN-WP8XA-0000"_s}));
    EXPECT_TRUE(f.core().panel().running());
}

TEST(RunController, WithoutALiveBrowserTheSourceStaysAndNoPageLoads) {
    CoreFixture f;
    // With no live primary browser, the Mapbar start does not switch sources. The source stays
    // Baidu, the one before this start, with its 1800 ms tick, and no page is loaded.
    f.primary.live = false;
    f.start(SourceId::Mapbar, u"北京市"_s, u"餐饮"_s);
    EXPECT_EQ(f.core().source().id(), SourceId::Baidu);
    EXPECT_EQ(f.core().runTimer().interval(), 1800);
    EXPECT_TRUE(f.primary.loads.isEmpty());
}

// The browser windows (and the browser's processes) are asked for by the first run of a source
// that works through pages; a service source runs without them.
TEST(RunController, OnlyASourceThatWorksThroughPagesAsksForTheBrowserWindows) {
    CoreFixture f;
    CollectorCore& core = f.core();
    // Starting with no browsers: the handler below counts each request and hands over the
    // fixture's browsers, as the window owner would.
    core.setBrowsers(nullptr, nullptr);
    int asked = 0;
    QObject::connect(&core.control(), &RunController::browsersNeeded, [&] {
        ++asked;
        core.setBrowsers(&f.primary, &f.secondary);
    });
    // The two service sources run and stop without asking once, and the primary browser stays
    // null.
    for (const SourceId service : {SourceId::Tencent, SourceId::Tianditu}) {
        f.start(service, u"北京市"_s, u"餐饮"_s);
        EXPECT_TRUE(core.panel().running());
        core.control().stop();
    }
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(core.browser(SlotRole::Primary), nullptr);

    // The first page-based source asks once and loads its page at once, through the browsers just
    // handed over.
    f.start(SourceId::Amap, u"北京市"_s, u"餐饮"_s);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(core.panel().running());
    EXPECT_EQ(f.primary.loads, QStringList{u"html:about:blank"_s}) << "the run uses them at once";
    core.control().stop();
    // A later page-based source reuses the same windows, so nothing more is asked for.
    f.start(SourceId::Mapbar, u"北京市"_s, u"餐饮"_s);
    EXPECT_EQ(asked, 1) << "made once";
}

TEST(RunController, AmapStartLoadsTheLocalPage) {
    CoreFixture f;
    f.start(SourceId::Amap, u"北京市"_s, u"餐饮"_s);
    // The Amap start loads a local page given as HTML, which the fake browser records as "html:"
    // plus the base address, and keeps the full markup in lastHtml.
    EXPECT_EQ(f.primary.loads, QStringList{u"html:about:blank"_s});
    EXPECT_EQ(
        f.primary.lastHtml,
        u"<!doctype html><html><head><meta charset=\"utf-8\"><meta http-equiv=\"X-UA-Compatible\" "
        "content=\"IE=edge\"><meta name=\"viewport\" content=\"initial-scale=1.0, "
        "user-scalable=no, width=device-width\"><script type=\"text/javascript\" "
        "src=\"https://webapi.amap.com/maps?v=1.4.9&key=3fa71e0c5d26b04e6c1d7a5b2e0f4c35\">"
        "</script></head><body></body></html>"_s);
}

// A tick that arrives after stop must not move the driver; its page index stays where stop left
// it.
TEST(RunController, ATickAfterStopDoesNothing) {
    CoreFixture f;
    f.start(SourceId::Tianditu, u"北京市"_s, u"餐饮"_s);
    f.core().control().stop();
    auto& driver = static_cast<TiandituDriver&>(*f.core().source().driver());
    const int index = driver.pageIndex();
    f.core().control().runTick();
    EXPECT_EQ(driver.pageIndex(), index);
}

TEST(RunController, FullPrefectureNamesExpandToTheirOwnDistricts) {
    CoreFixture f;
    // districtSearchName picks the name to look up in the division lines. A full name is kept
    // whole, a province before a blank is dropped, and short forms stay as typed.
    const QStringList lines = readDivisionLines(f.core().cityAreaFile());
    struct Case {
        QString entry;
        QString name;
    };
    // Cut to its last three characters, 嘉峪关市 became 关市 and found 韶关市's districts.
    for (const Case& c : {Case{u"嘉峪关市"_s, u"嘉峪关市"_s}, Case{u"广东省 广州市"_s, u"广州市"_s},
                          Case{u"黔东南苗族侗族自治州"_s, u"黔东南苗族侗族自治州"_s},
                          Case{u"广东广州"_s, u"广州"_s}, Case{u"广州"_s, u"广州"_s}})
        EXPECT_EQ(districtSearchName(c.entry, lines), c.name) << c.entry.toStdString();

    // The lookup by the full name finds no districts, so the city-wide job runs and the queue
    // stays empty.
    f.start(SourceId::Tencent, u"嘉峪关市"_s, u"餐饮"_s);
    EXPECT_TRUE(f.queuedJobs().isEmpty()) << "嘉峪关市 has no districts of its own";
}

// A resume record that cannot be continued is not offered, and the user is told what is damaged;
// the records stay.
TEST(RunController, ADamagedResumeRecordIsNotOfferedAndSaysWhy) {
    CoreFixture f;
    StoredRun damaged;
    // Source number 99 matches no source, so the stored run cannot be continued.
    damaged.sourceNumber = 99;
    damaged.cities = QStringList{u"北京市"_s};
    damaged.keywords = QStringList{u"餐饮"_s};
    f.core().store().saveRun(damaged, runJobsOf({u"北京市@@@@@@餐饮"_s}));
    // unfinishedJobCount reports 0 instead of the one stored job, and the single message names the
    // bad number and says the records are unchanged.
    EXPECT_EQ(f.core().control().unfinishedJobCount(), 0);
    EXPECT_EQ(f.messages,
              QStringList{u"上次采集的记录已损坏（数据源编号 99 无效），无法继续；已采集的数据没有改动"_s});
    EXPECT_FALSE(f.core().panel().running());
}
