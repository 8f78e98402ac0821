// Browser-driven sources against a failing simulator: pages that do not load and search
// requests that fail are counted like the failed requests of the HTTP-paged sources, so a run
// that found nothing because the service failed does not end as one that found no shops.
#include "support/SimBrowserRun.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct FaultCase {
    const char* name;
    SourceId source;
    const char* fault;
    QString reason; // a reason the end of the run names
};

class BrowserFaultRun : public ::testing::TestWithParam<FaultCase> {};

TEST_P(BrowserFaultRun, FailuresAreCountedAndNothingIsCollected) {
    const FaultCase& c = GetParam();
    SimBrowserRun f(0.3);
    f.core().panel().countyLevel = false;
    // A slow page here never finishes within its job.
    ASSERT_TRUE(f.sim.setSlowAnswerDelay(600000));
    ASSERT_TRUE(f.sim.setFault(QString::fromLatin1(c.fault)));
    ASSERT_TRUE(f.runInBrowser(c.source, u"许昌市"_s, u"超市"_s));
    // What the command-line tool ends with its own exit code on: failures and no records.
    EXPECT_EQ(f.core().panel().recordCount, 0);
    EXPECT_GT(f.core().requestFailures().count(), 0);
    const QString status = f.core().panel().status;
    EXPECT_TRUE(status.startsWith(u"已完成，有 "_s) && status.contains(c.reason))
        << status.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrowserFaultRun,
    ::testing::Values(FaultCase{"mapbar_http500", SourceId::Mapbar, "http500",
                                u"页面加载失败：服务器返回 HTTP 500"_s},
                      FaultCase{"mapbar_drop", SourceId::Mapbar, "drop",
                                u"页面加载失败：网络连接失败"_s},
                      FaultCase{"sogou_http500", SourceId::Sogou, "http500",
                                u"页面加载失败：服务器返回 HTTP 500"_s},
                      FaultCase{"map360_page_never_loads", SourceId::Map360, "slow",
                                u"页面加载失败：任务结束时页面还没有加载完成"_s},
                      // Amap's page is the program's own; the service's script in it is what fails.
                      FaultCase{"amap_http500", SourceId::Amap, "http500", u"页面脚本加载失败"_s}),
    [](const auto& info) { return std::string(info.param.name); });

// The page loads but its search answers are cut off: the failed searches are counted.
TEST(BrowserFaultRun, BrokenSearchAnswersAreCounted) {
    SimBrowserRun f(0.3);
    f.core().panel().countyLevel = false;
    f.start(SourceId::Mapbar, u"许昌市"_s, u"超市"_s);
    ASSERT_TRUE(waitUntil([&] { return f.core().panel().recordCount != 0; }, 60000));
    ASSERT_TRUE(f.sim.setFault(u"brokenjson"_s));
    ASSERT_TRUE(waitUntil([&] { return !f.core().panel().running(); }, 300000));
    EXPECT_TRUE(f.core().panel().status.contains(u"服务返回的内容无法解析"_s))
        << f.core().panel().status.toStdString();
}

} // namespace
