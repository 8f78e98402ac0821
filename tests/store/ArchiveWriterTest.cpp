/*
 * Checks that ArchiveWriter stores records handed to it in batches in the ditudata table once each
 * and in submission order, and that the written counts of its Outcomes add up across take calls. A
 * second case uses the writer's callback to wait until a first write has failed on a file without
 * tables. It then shows that a record submitted before the failure is taken is dropped with it,
 * while one submitted afterwards is stored.
 */
#include "store/ArchiveWriter.h"
#include "store/JobQueueDb.h"
#include "store/RecordArchive.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <future>

using namespace Qt::StringLiterals;

namespace {

// Builds a record in which only the title varies, so the stored titles alone identify which
// records were kept.
CollectedRecord record(const QString& title) {
    return {title,       u"13800000000"_s, u"010-1234"_s, u"长安街1号"_s, u"北京市"_s,
            u"餐饮 "_s,  u"高德"_s,        u"116.39"_s,   u"39.90"_s,     u"https://e.invalid/"_s};
}

// Reads the titles back through a new RecordArchive, in the order that readAll returns them.
QStringList storedTitles(const QString& databaseFile) {
    QStringList titles;
    for (const CollectedRecord& stored : RecordArchive(databaseFile).readAll())
        titles << stored.title;
    return titles;
}

TEST(ArchiveWriter, WritesEverySubmittedRecordOnceInOrder) {
    QTemporaryDir dir;
    const QString databaseFile = dir.filePath(u"dwz.db"_s);
    JobQueueDb(databaseFile).createTables();
    QStringList submitted;
    ArchiveWriter::Outcome outcome;
    {
        // The writer lives only in this block, so it is destroyed before the file is read back.
        ArchiveWriter writer(databaseFile, {});
        // 60 batches of 7 give 420 records. take(false) runs at batches 0, 20 and 40 and
        // take(true) runs once at the end, and the summed counts must come to 420.
        for (int batch = 0; batch < 60; ++batch) {
            std::vector<CollectedRecord> records;
            for (int i = 0; i < 7; ++i) {
                submitted << u"店%1-%2"_s.arg(batch).arg(i);
                records.push_back(record(submitted.back()));
            }
            writer.submit(std::move(records));
            if (batch % 20 == 0) // some outcomes are taken midway, the rest at the end
                outcome.written += writer.take(false).written;
        }
        const ArchiveWriter::Outcome last = writer.take(true);
        outcome.written += last.written;
        EXPECT_FALSE(last.failure);
    }
    EXPECT_EQ(outcome.written, std::size_t(submitted.size()));
    EXPECT_EQ(storedTitles(databaseFile), submitted);
}

// Records submitted after a failed write are dropped with it until the failure is taken, so
// nothing after a failure can be reported as kept; afterwards writing goes on.
TEST(ArchiveWriter, AFailedWriteDropsWhatFollowsItUntilTheFailureIsTaken) {
    QTemporaryDir dir;
    const QString databaseFile = dir.filePath(u"dwz.db"_s); // no tables yet: writes fail
    std::promise<void> firstWriteEnded;
    bool signalled = false;
    // The callback sets the promise only on its first call, because a second set_value on the same
    // std::promise would throw.
    ArchiveWriter writer(databaseFile, [&] {
        if (!std::exchange(signalled, true))
            firstWriteEnded.set_value();
    });
    writer.submit({record(u"甲"_s)});
    // The tables are created only after the first write has ended. Otherwise that write could
    // succeed and the failure this case needs would not happen.
    firstWriteEnded.get_future().wait();
    JobQueueDb(databaseFile).createTables();
    writer.submit({record(u"乙"_s)}); // follows the failure: dropped

    const ArchiveWriter::Outcome failed = writer.take(true);
    EXPECT_EQ(failed.written, 0u);
    ASSERT_TRUE(failed.failure);
    // The failure text must name the ditudata table that the write could not reach.
    EXPECT_TRUE(failed.failure->contains(u"ditudata"_s)) << failed.failure->toStdString();

    writer.submit({record(u"丙"_s)});
    const ArchiveWriter::Outcome written = writer.take(true);
    EXPECT_EQ(written.written, 1u);
    EXPECT_FALSE(written.failure);
    EXPECT_EQ(storedTitles(databaseFile), QStringList{u"丙"_s});
}

} // namespace
