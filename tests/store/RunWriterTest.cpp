#include "store/RunWriter.h"
#include "store/DatabaseTables.h"
#include "store/RecordArchive.h"
#include "store/RunStore.h"
#include "store/SqliteConnection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <future>

using namespace Qt::StringLiterals;

namespace {

CollectedRecord record(const QString& title) {
    return {title,       u"13800000000"_s, u"010-1234"_s, u"长安街1号"_s, u"北京市"_s,
            u"餐饮 "_s,  u"高德"_s,        u"116.39"_s,   u"39.90"_s,     u"https://e.invalid/"_s};
}

QStringList storedTitles(const QString& databaseFile) {
    QStringList titles;
    for (const CollectedRecord& stored : RecordArchive(databaseFile).readAll())
        titles << stored.title;
    return titles;
}

TEST(RunWriter, WritesEverySubmittedRecordOnceInOrder) {
    QTemporaryDir dir;
    const QString databaseFile = dir.filePath(u"dwz.db"_s);
    DatabaseTables::create(databaseFile);
    QStringList submitted;
    RunWriter::Outcome outcome;
    {
        RunWriter writer(databaseFile, {});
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
        const RunWriter::Outcome last = writer.take(true);
        outcome.written += last.written;
        EXPECT_FALSE(last.failure);
    }
    EXPECT_EQ(outcome.written, std::size_t(submitted.size()));
    EXPECT_EQ(storedTitles(databaseFile), submitted);
}

// Records submitted after a failed write are dropped with it until the failure is taken, so
// nothing after a failure can be reported as kept; afterwards writing goes on.
TEST(RunWriter, AFailedWriteDropsWhatFollowsItUntilTheFailureIsTaken) {
    QTemporaryDir dir;
    const QString databaseFile = dir.filePath(u"dwz.db"_s); // no tables yet: writes fail
    std::promise<void> firstWriteEnded;
    bool signalled = false;
    RunWriter writer(databaseFile, [&] {
        if (!std::exchange(signalled, true))
            firstWriteEnded.set_value();
    });
    writer.submit({record(u"甲"_s)});
    firstWriteEnded.get_future().wait();
    DatabaseTables::create(databaseFile);
    writer.submit({record(u"乙"_s)}); // follows the failure: dropped

    const RunWriter::Outcome failed = writer.take(true);
    EXPECT_EQ(failed.written, 0u);
    ASSERT_TRUE(failed.failure);
    EXPECT_TRUE(failed.failure->contains(u"ditudata"_s)) << failed.failure->toStdString();

    writer.submit({record(u"丙"_s)});
    const RunWriter::Outcome written = writer.take(true);
    EXPECT_EQ(written.written, 1u);
    EXPECT_FALSE(written.failure);
    EXPECT_EQ(storedTitles(databaseFile), QStringList{u"丙"_s});
}

// A job's finished mark is committed in the transaction of the records handed over before it
// or in a later one: a kill can lose the mark of a job whose records are kept, never the other
// way. A mark that cannot be written fails its transaction: whatever records went with it are
// reported lost, and exactly the records reported written are stored.
TEST(RunWriter, AFinishedMarkIsWrittenWithOrAfterTheRecordsBeforeIt) {
    QTemporaryDir dir;
    const QString databaseFile = dir.filePath(u"dwz.db"_s);
    DatabaseTables::create(databaseFile);
    StoredRun run;
    run.sourceNumber = 1;
    run.cities = {u"北京市"_s};
    run.keywords = {u"餐饮"_s};
    RunStore(databaseFile).saveRun(run, {Job{u"北京市"_s, {}, u"餐饮"_s, 0},
                                         Job{u"北京市"_s, {}, u"超市"_s, 1}});
    RunWriter writer(databaseFile, {});
    writer.submit({record(u"甲"_s)});
    writer.markFinished(0);
    const RunWriter::Outcome first = writer.take(true);
    EXPECT_EQ(first.written, 1u);
    EXPECT_FALSE(first.failure);
    {
        SqliteConnection db(databaseFile);
        SqliteStatement finished = db.prepare(u"SELECT number FROM runJob WHERE finished = 1"_s);
        ASSERT_TRUE(finished.step());
        EXPECT_EQ(finished.columnInt64(0), 0);
        EXPECT_FALSE(finished.step());
        db.exec(u"DROP TABLE runJob"_s);
    }
    writer.submit({record(u"乙"_s)});
    writer.markFinished(1);
    const RunWriter::Outcome failed = writer.take(true);
    ASSERT_TRUE(failed.failure);
    EXPECT_TRUE(failed.failure->contains(u"runJob"_s)) << failed.failure->toStdString();
    EXPECT_EQ(storedTitles(databaseFile).size(), 1 + qsizetype(failed.written));
}

} // namespace
