#include "ExportTestSupport.h"

#include "export/ArchiveRecordSource.h"
#include "export/ExportJob.h"
#include "store/DatabaseTables.h"
#include "store/RecordArchive.h"
#include "store/SqliteConnection.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ExportTestSupport;

namespace {

QStringList titles(const QList<CollectedRecord>& records) {
    QStringList result;
    for (const CollectedRecord& record : records)
        result << record.title;
    return result;
}

} // namespace

// The source covers the records stored when it was made, page by page in id order; one stored
// while it is read is left out. Between pages no lock is held: another connection that will not
// wait at all can still store a record.
TEST(ArchiveRecordSource, ReadsTheRecordsOfItsStartInPagesWithoutHoldingALock) {
    QTemporaryDir dir;
    const QString databaseFile = dir.filePath(u"dwz.db"_s);
    DatabaseTables::create(databaseFile);
    RecordArchive archive(databaseFile);
    for (const CollectedRecord& record : numberedRecords(5))
        archive.append(record);

    ArchiveRecordSource source(databaseFile, 2);
    EXPECT_EQ(source.count(), 5);
    SqliteConnection writer(databaseFile);
    sqlite3_busy_timeout(writer.handle(), 0);

    QStringList read;
    for (QList<CollectedRecord> page = source.nextBatch(); !page.isEmpty();
         page = source.nextBatch()) {
        EXPECT_LE(page.size(), 2);
        read << titles(page);
        EXPECT_NO_THROW(writer.exec(u"INSERT INTO ditudata(title) VALUES('后来的')"_s));
    }
    EXPECT_EQ(read, (QStringList{u"店1"_s, u"店2"_s, u"店3"_s, u"店4"_s, u"店5"_s}));

    source.rewind();
    EXPECT_EQ(titles(source.nextBatch()), (QStringList{u"店1"_s, u"店2"_s}));
}

// Every column reaches the file as it does from records in memory.
TEST(ArchiveRecordSource, ExportsTheSameBytesAsTheRecordsInMemory) {
    QTemporaryDir dir;
    const QString databaseFile = dir.filePath(u"dwz.db"_s);
    DatabaseTables::create(databaseFile);
    RecordArchive archive(databaseFile);
    QList<CollectedRecord> records = numberedRecords(3);
    records[1].x.clear();
    records[2].address = u"多行\n地址, \"引号\""_s;
    for (const CollectedRecord& record : records)
        archive.append(record);

    const ExportOptions options{ExportFormat::Csv, 20000, u"P-"_s};
    ArchiveRecordSource source(databaseFile, 2);
    const QStringList fromArchive = ExportJob(source, options).run(dir.filePath(u"a.csv"_s));
    const QStringList fromMemory = exportFromMemory(records, dir.filePath(u"m.csv"_s), options);
    ASSERT_EQ(fromArchive.size(), 1);
    ASSERT_EQ(fromMemory.size(), 1);
    EXPECT_EQ(readFile(fromArchive[0]), readFile(fromMemory[0]));
}

// A database written by something else may hold bytes that are not UTF-8, or NUL inside a text.
// The CSV, written from the stored bytes, holds what the same records read as text would give.
TEST(ArchiveRecordSource, WritesStoredBytesThatAreNotUtf8AsTheyReadAsText) {
    QTemporaryDir dir;
    const QString databaseFile = dir.filePath(u"dwz.db"_s);
    DatabaseTables::create(databaseFile);
    SqliteConnection db(databaseFile);
    // A cut sequence, a lone continuation byte, an overlong slash, an encoded surrogate, a NUL in
    // the middle, a formula after a NUL, a comma after a bad byte, a four-byte character, and
    // texts that begin with a byte-order mark (which reading as text drops): a formula behind
    // one, and a coordinate that is nothing else.
    db.exec(u"INSERT INTO ditudata(title,address,x,y) VALUES"
            "(CAST(X'E5B9BF' || X'E5B9' AS TEXT), CAST(X'80' AS TEXT), '1', CAST(X'FF' AS TEXT)),"
            "(CAST(X'C0AF' AS TEXT), CAST(X'EDA080' AS TEXT), NULL, '2'),"
            "(CAST(X'41004200' AS TEXT), CAST(X'003D31' AS TEXT), '3', '4'),"
            "(CAST(X'FE2C' AS TEXT), CAST(X'F09F9880' AS TEXT), '', ''),"
            "(CAST(X'EFBBBF3D31' AS TEXT), '', CAST(X'EFBBBF' AS TEXT), '5')"_s);

    ArchiveRecordSource source(databaseFile);
    const QList<CollectedRecord> asText = source.nextBatch();
    ASSERT_EQ(asText.size(), 5);
    const ExportOptions options{ExportFormat::Csv, 20000, {}};
    const QStringList fromBytes = ExportJob(source, options).run(dir.filePath(u"a.csv"_s));
    const QStringList fromText = exportFromMemory(asText, dir.filePath(u"m.csv"_s), options);
    ASSERT_EQ(fromBytes.size(), 1);
    ASSERT_EQ(fromText.size(), 1);
    const QByteArray written = readFile(fromBytes[0]);
    EXPECT_EQ(written, readFile(fromText[0]));
    EXPECT_FALSE(written.contains('\0'));
    EXPECT_TRUE(written.contains("\r\n3,AB,,,'=1,")) << written.toStdString();
    EXPECT_TRUE(written.contains(",\"\xEF\xBF\xBD,\",")) << written.toStdString();
    EXPECT_TRUE(written.endsWith("\r\n5,'=1,,,,,,,,\r\n")) << written.toStdString();
}
