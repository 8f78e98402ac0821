// 360 and Sogou runs end to end: both real browser windows on the simulator's pages, both slots
// working the same queue.
#include "support/SimBrowserRun.h"
#include "support/XuchangShops.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The seven jobs of 许昌市 超市 at county level: the city, then its districts and counties.
const QStringList kXuchangJobs = {u"许昌市"_s,        u"许昌市 魏都区"_s, u"许昌市 建安区"_s,
                                  u"许昌市 鄢陵县"_s, u"许昌市 襄城县"_s, u"许昌市 禹州市"_s,
                                  u"许昌市 长葛市"_s};

// The 23 shops as the grid holds them (pages give no coordinates or links), sorted: two slots
// deliver in no fixed order.
QStringList xuchangRows(const QString& sourceLabel) {
    QStringList rows;
    for (int n = 1; n <= 23; ++n) {
        const XuchangShop shop(n);
        rows << shop.title + u'|' + shop.mobile + u'|' + shop.landline + u'|' + shop.address +
                    u"|许昌市|超市 |"_s + sourceLabel + u"||"_s;
    }
    rows.sort();
    return rows;
}

QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

struct TwoSlotCase {
    const char* name;
    SourceId source;
    QString label;
    QString host; // base path of the site below the simulator, when it differs from the default
};

class TwoSlotRun : public ::testing::TestWithParam<TwoSlotCase> {};

// Each slot takes jobs from the queue as it finishes its own; together they work every job once,
// collect every shop, and the run ends by itself once both have found the queue empty.
TEST_P(TwoSlotRun, BothSlotsWorkTheQueueAndTheRunEndsByItself) {
    const TwoSlotCase& c = GetParam();
    SimBrowserRun f(0.3);
    if (!c.host.isEmpty()) {
        ServiceHosts hosts = f.core().hosts();
        hosts.setBase(u"sogou"_s, f.sim.baseUrl() + c.host);
        f.core().setHosts(hosts);
    }
    ASSERT_TRUE(f.runWatchingSlots(c.source, u"许昌市"_s, u"超市"_s));
    RecordProperty("primaryJobs", f.primaryJobs.join(u", "_s).toStdString());
    RecordProperty("secondaryJobs", f.secondaryJobs.join(u", "_s).toStdString());
    EXPECT_EQ(lines(sorted(f.gridRows())), lines(xuchangRows(c.label)));
    EXPECT_EQ(lines(f.archivedRows()), lines(f.gridRows()));
    EXPECT_FALSE(f.primaryJobs.isEmpty());
    EXPECT_FALSE(f.secondaryJobs.isEmpty()) << "primary: " << lines(f.primaryJobs);
    EXPECT_EQ(lines(sorted(f.primaryJobs + f.secondaryJobs)), lines(sorted(kXuchangJobs)))
        << "primary: " << lines(f.primaryJobs) << "\nsecondary: " << lines(f.secondaryJobs);
    EXPECT_EQ(f.primarySlot().step, 999);
    EXPECT_EQ(f.core().requestFailures().count(), 0) << "a run without faults counts none";
    EXPECT_EQ(f.secondarySlot().step, 999);
    // Each slot's completions count its own jobs: every job of the run finished once.
    const RunProgress& progress = f.core().progress();
    EXPECT_EQ(progress.jobCount(), kXuchangJobs.size());
    EXPECT_EQ(progress.finishedCount(), kXuchangJobs.size());
    EXPECT_EQ(f.core().control().unfinishedJobCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sources, TwoSlotRun,
                         ::testing::Values(TwoSlotCase{"Map360", SourceId::Map360, u"360"_s, {}},
                                           TwoSlotCase{"Sogou", SourceId::Sogou, u"搜狗"_s, {}},
                                           TwoSlotCase{"SogouPageWithoutJQuery", SourceId::Sogou,
                                                       u"搜狗"_s, u"/sogou-plain"_s}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LateAnswerCase {
    const char* name;
    SourceId source;
    QString label;
    int delayMs;          // at the real pace; the read time-out is 10 s
    bool withinTimeOut;
};

void PrintTo(const LateAnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class LateAnswerRun : public ::testing::TestWithParam<LateAnswerCase> {};

// One result page (a synchronous request of the site's page) answers late. Within the read
// time-out the slot's job waits for it and hands its shops over as its own: everything arrives
// and nothing fails. Past the read time-out the page has failed: its job ends with the failure
// counted, and what the page shows when the answer finally comes is never handed over under the
// job after it (许昌市 餐饮 finds nothing, so a shop labelled 餐饮 came from an ended job's page).
TEST_P(LateAnswerRun, ALatePageIsHandedOverUnderItsOwnJobOrNotAtAll) {
    const LateAnswerCase& c = GetParam();
    SimBrowserRun f(0.3);
    f.core().panel().countyLevel = false;
    ASSERT_TRUE(f.sim.delayNextAnswer(u"&page=2"_s, f.core().clock().span(c.delayMs)));
    ASSERT_TRUE(f.runWatchingSlots(c.source, u"许昌市"_s, u"超市\n餐饮"_s));
    ASSERT_FALSE(f.sim.requests().filter(u"&page=2"_s).isEmpty());
    const QStringList rows = sorted(f.gridRows());
    const QStringList expected = xuchangRows(c.label);
    EXPECT_EQ(lines(f.archivedRows()), lines(f.gridRows()));
    EXPECT_EQ(f.core().progress().finishedCount(), f.core().progress().jobCount());
    if (c.withinTimeOut) {
        EXPECT_EQ(lines(rows), lines(expected));
        EXPECT_EQ(f.core().requestFailures().count(), 0);
        return;
    }
    for (const QString& row : rows)
        EXPECT_TRUE(expected.contains(row)) << row.toStdString();
    EXPECT_GT(f.core().requestFailures().count(), 0);
    EXPECT_TRUE(f.core().panel().status.contains(u"任务结束时页面还没有加载完成"_s))
        << f.core().panel().status.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Sources, LateAnswerRun,
    ::testing::Values(LateAnswerCase{"Map360WithinTheTimeOut", SourceId::Map360, u"360"_s, 7000, true},
                      LateAnswerCase{"SogouWithinTheTimeOut", SourceId::Sogou, u"搜狗"_s, 7000, true},
                      LateAnswerCase{"Map360PastTheTimeOut", SourceId::Map360, u"360"_s, 15000, false},
                      LateAnswerCase{"SogouPastTheTimeOut", SourceId::Sogou, u"搜狗"_s, 15000, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A page that already has jQuery as `$` never needs the library (step 20); one without does.
TEST(SogouRun, TheLibraryIsInjectedOnlyIntoAPageWithoutIt) {
    for (const bool ownJQuery : {true, false}) {
        SimBrowserRun f(0.3);
        ServiceHosts hosts = f.core().hosts();
        hosts.setBase(u"sogou"_s, f.sim.baseUrl() + (ownJQuery ? u"/sogou"_s : u"/sogou-plain"_s));
        f.core().setHosts(hosts);
        f.core().panel().countyLevel = false;
        QStringList log;
        f.core().setLogSink([&log](const QString& line) { log << line; });
        ASSERT_TRUE(f.runInBrowser(SourceId::Sogou, u"广州市"_s, u"餐饮"_s)) << ownJQuery;
        EXPECT_EQ(log.contains(u"sogou step:20"_s), !ownJQuery) << ownJQuery;
        // 越秀区's five results fit one page: no next or previous page, so the watchdog ends
        // that job at step 4.
        EXPECT_TRUE(log.contains(u"find it dead step=4"_s) || log.contains(u"stepDeadDetect_=10"_s))
            << ownJQuery;
        EXPECT_EQ(f.gridRows().size(), 10)
            << ownJQuery << lines(f.gridRows()); // two have no telephone
    }
}

// A 360 item without a telephone paragraph arrives with an empty phone text.
TEST(Map360Run, AnItemWithoutTelephoneArrivesWithoutPhone) {
    SimBrowserRun f(0.3);
    f.core().panel().countyLevel = false;
    f.core().panel().dropWithoutContact = false;
    ASSERT_TRUE(f.runInBrowser(SourceId::Map360, u"广州市"_s, u"餐饮"_s));
    EXPECT_EQ(f.gridRows().size(), 12) << lines(f.gridRows());
    EXPECT_EQ(f.gridRows().filter(u"惠食佳(越秀店)||"_s).size(), 1) << lines(f.gridRows());
}

// A city the site does not know never shows in the page's city box: the job ends by its watchdog.
TEST(SogouRun, ACityThePageNeverSwitchesToEndsByTheWatchdog) {
    SimBrowserRun f(0.3);
    QStringList log;
    f.core().setLogSink([&log](const QString& line) { log << line; });
    ASSERT_TRUE(f.runInBrowser(SourceId::Sogou, u"火星市"_s, u"超市"_s));
    EXPECT_TRUE(f.gridRows().isEmpty());
    EXPECT_TRUE(log.contains(u"sogou step:21"_s));
    EXPECT_TRUE(log.contains(u"find it dead step=21"_s)) << lines(log);
}

} // namespace
