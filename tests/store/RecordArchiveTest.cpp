/*
 * Tests RecordArchive on a temporary SQLite file whose tables DatabaseTables::create makes. It
 * checks that appended records read back in order with their day, and that an open archive sees a
 * clear made through RunStore's own connection. It also covers DbError while the table is missing,
 * and all-or-nothing storage of a large batch.
 */
#include "store/RecordArchive.h"
#include "store/DbError.h"
#include "store/DatabaseTables.h"
#include "store/RunStore.h"
#include "store/SqliteConnection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

CollectedRecord sampleRecord(const QString& title) {
    return {title,         u"13800000000 13900000000"_s,
            u"010-1234"_s, u"长安街1号"_s,
            u"北京市"_s,   u"餐饮 "_s,
            u"高德"_s,     u"116.39"_s,
            u"39.90"_s,    u"https://example.invalid/p?id='1'"_s};
}

// Compares every record field that the archive writes and reads back.
bool sameRecord(const CollectedRecord& a, const CollectedRecord& b) {
    return a.title == b.title && a.mobile == b.mobile && a.phone == b.phone &&
           a.address == b.address && a.city == b.city && a.keyword == b.keyword &&
           a.source == b.source && a.x == b.x && a.y == b.y && a.url == b.url;
}

class RecordArchiveTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString databaseFile() const { return m_dir.filePath(u"dwz.db"_s); }

    QTemporaryDir m_dir;
};

TEST_F(RecordArchiveTest, KeepsRecordsInOrderWithTheirDay) {
    DatabaseTables::create(databaseFile());
    RecordArchive archive(databaseFile());
    const QList<CollectedRecord> stored = {sampleRecord(u"甲店 \"老字号\""_s),
                                           sampleRecord(u"O'Brien 酒吧"_s),
                                           sampleRecord(u"丙店"_s)};
    // Every record gets the same date, and the titles contain double and single quotes.
    for (const CollectedRecord& record : stored)
        archive.append(record, QDate(2024, 3, 9));

    EXPECT_EQ(archive.count(), 3);
    const QList<CollectedRecord> read = archive.readAll();
    ASSERT_EQ(read.size(), stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i)
        EXPECT_TRUE(sameRecord(read[i], stored[i])) << "record " << i;

    // Reads raw columns: create_time holds the date as yyyy-MM-dd, and qq, which no record field
    // fills, reads as an empty text.
    SqliteConnection raw(databaseFile());
    SqliteStatement days = raw.prepare(u"SELECT DISTINCT create_time, qq FROM ditudata"_s);
    // DISTINCT folds the three rows into one, since they share the day and the empty qq.
    ASSERT_TRUE(days.step());
    EXPECT_EQ(days.columnText(0), u"2024-03-09"_s);
    EXPECT_EQ(days.columnText(1), QString());
    EXPECT_FALSE(days.step());
}

TEST_F(RecordArchiveTest, SeesTheClearOfTheRunStoreFromAnotherConnection) {
    DatabaseTables::create(databaseFile());
    RecordArchive archive(databaseFile());
    archive.append(sampleRecord(u"旧店"_s));
    EXPECT_EQ(archive.count(), 1);

    RunStore(databaseFile()).clearAll(); // its own connection, while the archive keeps one open
    // The archive's count reflects the clear without the archive being reopened.
    EXPECT_EQ(archive.count(), 0);
    EXPECT_TRUE(archive.readAll().isEmpty());

    archive.append(sampleRecord(u"新店"_s));
    const QList<CollectedRecord> read = archive.readAll();
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].title, u"新店"_s);
}

TEST_F(RecordArchiveTest, RaisesWhileTheTableIsMissingAndRecoversOnceItExists) {
    RecordArchive archive(databaseFile());
    // No tables have been created yet, so both calls throw. The same archive then works once the
    // tables exist.
    EXPECT_THROW(archive.append(sampleRecord(u"甲店"_s)), DbError);
    EXPECT_THROW(archive.count(), DbError);

    DatabaseTables::create(databaseFile());
    archive.append(sampleRecord(u"甲店"_s));
    EXPECT_EQ(archive.count(), 1);
}

// Many records go in several statements of one transaction: a failure in a later statement
// undoes the rows of the earlier ones too.
TEST_F(RecordArchiveTest, StoresManyRecordsAllOrNone) {
    DatabaseTables::create(databaseFile());
    SqliteConnection(databaseFile())
        .exec(u"CREATE TRIGGER refuse BEFORE INSERT ON ditudata WHEN NEW.title = '坏' "
              u"BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    RecordArchive archive(databaseFile());
    std::vector<CollectedRecord> records;
    for (int i = 0; i < 70; ++i)
        records.push_back(sampleRecord(u"店%1"_s.arg(i)));
    // The refused title sits at index 66, so the failure comes after 66 rows of the same
    // transaction.
    records[66].title = u"坏"_s;
    EXPECT_THROW(archive.append(records), DbError);
    // A count of 0 shows that none of the 66 earlier rows survived.
    EXPECT_EQ(archive.count(), 0);

    // With the title changed, the same 70 records go in on the retry and read back in order.
    records[66].title = u"好"_s;
    archive.append(records);
    const QList<CollectedRecord> read = archive.readAll();
    ASSERT_EQ(read.size(), 70);
    for (int i = 0; i < 70; ++i)
        EXPECT_TRUE(sameRecord(read[i], records[size_t(i)])) << "record " << i;
}

} // namespace
