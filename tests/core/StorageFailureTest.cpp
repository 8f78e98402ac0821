#include "core/RecordIntake.h"
#include "core/RunController.h"
#include "records/RecordGridModel.h"
#include "store/RecordArchive.h"
#include "support/CoreFixture.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// dwz.db on a real tmpfs filled to the last byte: SQLite's own "disk full" reaches the user.
namespace {

const QString kDiskFull = u"磁盘已满（database or disk is full）"_s;

#define REQUIRE_SMALL_DISK(disk)                                                                   \
    if (!(disk).isMounted())                                                                       \
    GTEST_SKIP() << (disk).whyNot().toStdString()

} // namespace

// A record that cannot be stored is not counted, not shown, and the run stops saying why.
TEST(StorageFailure, FullDiskStopsTheRunAndCountsOnlyKeptRecords) {
    SmallDisk disk;
    REQUIRE_SMALL_DISK(disk);
    CoreFixture f(disk.path());
    f.start(SourceId::Tianditu, u"广州市"_s, u"餐饮"_s);
    CollectorCore& core = f.core();
    ASSERT_TRUE(core.panel().running());
    const Job job = f.primarySlot().job;
    core.offerRecord(job, {u"甲店"_s, u"13800000001"_s, u"一路1号"_s, {}, {}, {}});
    ASSERT_TRUE(core.intake().flush()); // kept before the disk fills
    ASSERT_EQ(core.recordCount(), 1);

    ASSERT_TRUE(disk.fill()) << disk.whyNot().toStdString();
    // A page large enough to need new space in the database file.
    for (int i = 0; i < 200; ++i)
        core.offerRecord(job, {u"乙店%1"_s.arg(i), u"1390000%1"_s.arg(i, 4, 10, QChar(u'0')),
                               u"二路"_s.repeated(40), {}, {}, {}});
    core.intake().flush(); // the page is handed over: its batch is committed or undone

    const QString expected = u"采集出错，已停止：数据未能保存到数据库（"_s + kDiskFull + u"）"_s;
    EXPECT_FALSE(core.panel().running());
    EXPECT_EQ(core.panel().status, expected);
    EXPECT_EQ(f.messages, QStringList{expected});
    EXPECT_EQ(core.control().runError(), u"数据未能保存到数据库（"_s + kDiskFull + u"）"_s);
    EXPECT_EQ(core.panel().recordCount, 1);
    EXPECT_EQ(core.records().rowCounter(), 1);
    disk.makeRoom();
    const QList<CollectedRecord> kept = core.archive().readAll();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().title, u"甲店"_s);
}

// A queue that cannot be written would run its first job and end "已完成": nothing starts.
TEST(StorageFailure, FullDiskRefusesTheStartWithTheReason) {
    SmallDisk disk;
    REQUIRE_SMALL_DISK(disk);
    CoreFixture f(disk.path());
    ASSERT_TRUE(disk.fill()) << disk.whyNot().toStdString();
    f.start(SourceId::Tencent, u"广州市\n深圳市"_s, u"餐饮\n酒店"_s);

    CollectorCore& core = f.core();
    EXPECT_FALSE(core.panel().running());
    EXPECT_EQ(core.panel().state(), RunState::Idle);
    EXPECT_EQ(core.panel().status, u"无法开始采集："_s + kDiskFull);
    EXPECT_EQ(f.messages, QStringList{core.panel().status});
    EXPECT_EQ(core.control().runError(), kDiskFull);
    EXPECT_TRUE(f.primary.loads.isEmpty()) << "the start page was loaded";
    disk.makeRoom();
    EXPECT_TRUE(f.queuedJobs().isEmpty());
}
