#include "sources/tencent/TencentDriver.h"
#include "store/SqliteConnection.h"
#include "support/SimRun.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct FaultRun {
    const char* name;
    SourceId source;
    QString city;
    QString keyword;
};

// The simulator turns faulty once the first records have arrived; the run must still end by
// itself and every record collected before the fault must be in the export's table.
void runIntoFault(const FaultRun& run, const QString& mode) {
    SimRun f;
    f.core().panel().countyLevel = false;
    f.start(run.source, run.city, run.keyword);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.core().panel().recordCount != 0; }, 30000));
    ASSERT_TRUE(f.sim.setFault(mode));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.core().panel().running(); }, 240000))
        << "the run did not end by itself";
    if (run.source == SourceId::Tencent)
        f.core().source().stopDrivers();
    const QStringList grid = f.gridRows();
    EXPECT_FALSE(grid.isEmpty());
    EXPECT_EQ(f.archivedRows(), grid);
    EXPECT_EQ(f.core().panel().recordCount, grid.size());
}

} // namespace

class FaultRunTest : public ::testing::TestWithParam<const char*> {};

// 上海市 has a second page, which the fault meets: a job whose first page holds every point
// ends without asking for another.
TEST_P(FaultRunTest, TiandituEndsAndKeepsWhatCame) {
    runIntoFault({"tianditu", SourceId::Tianditu, u"上海市"_s, u"餐饮"_s},
                 QString::fromLatin1(GetParam()));
}

TEST_P(FaultRunTest, TencentEndsAndKeepsWhatCame) {
    runIntoFault({"tencent", SourceId::Tencent, u"北京市"_s, u"酒店"_s},
                 QString::fromLatin1(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Modes, FaultRunTest,
                         ::testing::Values("slow", "http500", "brokenjson", "drop", "invalidkey"),
                         [](const auto& info) { return std::string(info.param); });

TEST(StopAndClear, StopMidRunKeepsTheQueueAndExportsWhatCame) {
    SimRun f;
    // 广州市's one page ends its job on the next tick: the real pace leaves the stop a second.
    f.setPace(1);
    f.start(SourceId::Tianditu, u"广州市\n许昌市"_s, u"餐饮"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.core().panel().recordCount != 0; }, 30000));
    f.core().control().stop();
    EXPECT_EQ(f.queuedJobs(), QStringList{u"许昌市@@@@@@餐饮"_s}) << "the untaken job stays queued";
    EXPECT_EQ(f.core().panel().status, u"已停止：完成 0 个任务，还有 2 个没有完成"_s);
    const QStringList grid = f.gridRows();
    EXPECT_FALSE(grid.isEmpty());
    EXPECT_EQ(f.archivedRows(), grid);

    f.core().control().clearRecords();
    EXPECT_TRUE(f.gridRows().isEmpty());
    EXPECT_EQ(f.core().records().gridRowCount(), 2);
    EXPECT_EQ(f.core().panel().recordCount, 0);
    EXPECT_EQ(f.core().panel().status, u"  "_s);
    EXPECT_EQ(f.core().panel().detailStatus, u"  "_s);
    EXPECT_TRUE(f.archivedRows().isEmpty());
    EXPECT_TRUE(f.queuedJobs().isEmpty());

    // Cleared records are no longer duplicates: the same run collects them again.
    ASSERT_TRUE(f.runToEnd(SourceId::Tianditu, u"广州市"_s, u"餐饮"_s));
    EXPECT_EQ(f.gridRows().size(), 10);
}

// A stop while a page is on its way to a service that does not answer ends the transfer at
// once, not after the read time-outs (2 × 10 s at this pace).
TEST(StopAndClear, StopEndsAPageOnItsWayWithinASecond) {
    const struct {
        const char* name;
        SourceId source;
        QString city;
    } cases[] = {
        {"tianditu", SourceId::Tianditu, u"许昌市"_s},
        {"tencent", SourceId::Tencent, u"北京市"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimRun f(u"slow"_s);
        f.setPace(1);
        f.core().panel().countyLevel = false;
        f.start(c.source, c.city, u"超市"_s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.sim.requests().isEmpty(); }, 30000));
        f.core().control().stop();
        QElapsedTimer waited;
        waited.start();
        f.core().source().stopDrivers();
        EXPECT_LT(waited.elapsed(), 1500);
    }
}

TEST(StopAndClear, ADatabaseFailureInATickStopsTheRunWithAMessage) {
    SimRun f;
    f.start(SourceId::Tianditu, u"广州市\n许昌市"_s, u"餐饮"_s);
    SqliteConnection(f.core().paths().databaseFile).exec(u"DROP TABLE runJob"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.core().panel().running(); }, 30000));
    ASSERT_EQ(f.messages.size(), 1);
    EXPECT_TRUE(f.messages.first().startsWith(u"采集出错，已停止："_s))
        << f.messages.first().toStdString();
    EXPECT_EQ(f.archivedRows(), f.gridRows()) << "what came before the failure is kept";
}
