/*
 * Tests JobQueueDb against a real SQLite file in a temporary folder. It covers table creation and
 * running it twice, queueing job texts into keywordMeta and taking them back in id order,
 * clearing, and how SQLite errors surface as DbError. Each check reads the file back through its
 * own SqliteConnection with the query and exec helpers, so results are judged by the stored rows,
 * not by JobQueueDb itself. Every column comes back as text, so numbers compare as strings such as
 * "1".
 */
#include "store/JobQueueDb.h"
#include "store/DbError.h"
#include "store/SqliteConnection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Rows = QList<QStringList>;

// Every row of a query, each column read as text.
Rows query(const QString& path, const QString& sql) {
    // The connection lives only for this call, so no connection is left open between checks.
    SqliteConnection db(path);
    SqliteStatement statement = db.prepare(sql);
    Rows rows;
    while (statement.step()) {
        QStringList row;
        for (int column = 0; column < statement.columnCount(); ++column)
            row << statement.columnText(column);
        rows << row;
    }
    return rows;
}

void exec(const QString& path, const QString& sql) {
    SqliteConnection(path).exec(sql);
}

class JobQueueDbTest : public ::testing::Test {
protected:
    // The database file inside the temporary folder, which QTemporaryDir removes together with the
    // fixture.
    QString path() const { return m_folder.filePath(u"dwz.db"_s); }
    Rows schema() const {
        return query(path(), u"SELECT type, name, sql FROM sqlite_master ORDER BY name"_s);
    }
    Rows queue() const {
        return query(path(), u"SELECT id, ditu_type, keyword, status, type FROM keywordMeta"_s);
    }
    Rows statuses() const { return query(path(), u"SELECT status FROM keywordMeta"_s); }

    QTemporaryDir m_folder;
    // Declared after m_folder, so the folder already exists when path() is called in this
    // initializer; members initialise in declaration order.
    JobQueueDb m_db{path()};
};

} // namespace

TEST_F(JobQueueDbTest, FreshFileGetsBothTablesAndTheIndex) {
    m_db.createTables();
    const Rows expected = {
        {u"table"_s, u"ditudata"_s,
         u"CREATE TABLE ditudata ([id] INTEGER PRIMARY KEY AUTOINCREMENT , create_time VARCHAR "
         "(20),[title] VARCHAR (100),[mobile] VARCHAR (60),[phone] VARCHAR (60),[qq] VARCHAR "
         "(60),[address] VARCHAR (100),[url] VARCHAR (60),[city] VARCHAR (60),[keyword] VARCHAR "
         "(60),[datasource] VARCHAR (20),[x] VARCHAR (20),[y] VARCHAR (20))"_s},
        {u"index"_s, u"ditudataIdx1"_s,
         u"CREATE INDEX ditudataIdx1 ON [ditudata]([create_time])"_s},
        {u"table"_s, u"keywordMeta"_s,
         u"CREATE TABLE keywordMeta ([id] INTEGER PRIMARY KEY AUTOINCREMENT,[ditu_type] INTEGER "
         "(3),[keyword] VARCHAR (60),[status] INTEGER (3),[type] INTEGER (3))"_s},
        {u"table"_s, u"sqlite_sequence"_s, u"CREATE TABLE sqlite_sequence(name,seq)"_s},
    };
    // sqlite_sequence is listed because both tables use AUTOINCREMENT, and ordering by name puts
    // it last.
    EXPECT_EQ(schema(), expected);

    // A job is queued first so that the second createTables can be shown to leave existing rows in
    // place.
    m_db.queueJobs(1, {u"北京市@@@@@@餐饮"_s});
    m_db.createTables();
    EXPECT_EQ(schema(), expected) << "a second createTables changes nothing";
    EXPECT_EQ(queue().size(), 1) << "and keeps the queue";
}

TEST_F(JobQueueDbTest, ExistingTablesAreFoundWithoutRegardToCase) {
    // Tables already exist under names in other letter cases, so createTables creates neither
    // table nor the index, and only these two names remain.
    exec(path(), u"CREATE TABLE DITUDATA (x); CREATE TABLE KeyWordMeta (y);"_s);
    m_db.createTables();
    EXPECT_EQ(query(path(), u"SELECT name FROM sqlite_master ORDER BY name"_s),
              (Rows{{u"DITUDATA"_s}, {u"KeyWordMeta"_s}}));
}

TEST_F(JobQueueDbTest, JobsAreTakenInQueueOrderWithTheirSourceNumber) {
    m_db.createTables();
    const QStringList jobs = {u"北京市@@@朝阳区@@@餐饮"_s, u"北京市@@@@@@酒店"_s,
                              u"上海市@@@@@@超市"_s};
    m_db.queueJobs(7, jobs);
    // Ids run from 1 to 3 in queue order, ditu_type holds the source number 7, and status and type
    // both start at 1.
    EXPECT_EQ(queue(), (Rows{{u"1"_s, u"7"_s, jobs[0], u"1"_s, u"1"_s},
                             {u"2"_s, u"7"_s, jobs[1], u"1"_s, u"1"_s},
                             {u"3"_s, u"7"_s, jobs[2], u"1"_s, u"1"_s}}));

    // Each take returns the job text and then the source number as text, oldest job first.
    for (const QString& job : jobs)
        EXPECT_EQ(m_db.takeJob(), (QStringList{job, u"7"_s}));
    EXPECT_EQ(m_db.takeJob(), std::nullopt);
    // Taking a job sets its status to 2 and keeps the row.
    EXPECT_EQ(statuses(), (Rows{{u"2"_s}, {u"2"_s}, {u"2"_s}}));
}

TEST_F(JobQueueDbTest, NothingQueuedGivesNoJob) {
    const struct {
        const char* name;
        QStringList queued;
        int taken;
    } rows[] = {
        {"empty queue", {}, 0},
        {"every job taken", {u"a@@@@@@b"_s, u"c@@@@@@d"_s}, 2},
    };
    // createTables and clearQueue reset the shared fixture file before each row, so one row's jobs
    // never reach the next row.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_db.createTables();
        m_db.clearQueue();
        m_db.queueJobs(3, row.queued);
        for (int i = 0; i < row.taken; ++i)
            ASSERT_TRUE(m_db.takeJob());
        const Rows before = queue();

        // With nothing waiting, peekJob gives the single text "0" and takeJob gives no job, and
        // the queue rows stay as they were.
        EXPECT_EQ(m_db.peekJob(), QStringList{u"0"_s});
        EXPECT_EQ(m_db.takeJob(), std::nullopt);
        EXPECT_EQ(queue(), before);
    }
}

TEST_F(JobQueueDbTest, ClearDataEmptiesBothTablesAndIdsKeepRising) {
    m_db.createTables();
    m_db.queueJobs(1, {u"a@@@@@@x"_s, u"b@@@@@@x"_s, u"c@@@@@@x"_s});
    // A record row is written directly so that clearAll can be seen to empty ditudata as well.
    exec(path(), u"INSERT INTO ditudata(title) VALUES('shop')"_s);

    m_db.clearAll();
    EXPECT_TRUE(query(path(), u"SELECT * FROM ditudata"_s).isEmpty());
    EXPECT_TRUE(queue().isEmpty());

    m_db.queueJobs(1, {u"d@@@@@@x"_s});
    // After three jobs and a clear, the next id is 4, because clearAll does not reset the
    // AUTOINCREMENT sequence.
    EXPECT_EQ(query(path(), u"SELECT id FROM keywordMeta"_s), Rows{{u"4"_s}});
}

TEST_F(JobQueueDbTest, ClearingWorksWhenTablesAreMissing) {
    // On a file with no tables, both clears succeed and create nothing.
    EXPECT_NO_THROW(m_db.clearQueue());
    EXPECT_NO_THROW(m_db.clearAll());
    EXPECT_TRUE(query(path(), u"SELECT name FROM sqlite_master"_s).isEmpty());
}

TEST_F(JobQueueDbTest, JobTextsAreStoredAndReturnedUnchanged) {
    m_db.createTables();
    const struct {
        const char* name;
        QString job;
    } rows[] = {
        {"no district", u"北京市@@@@@@餐饮"_s},
        {"single quote", u"O'Hare@@@@@@bar"_s},
        {"double quote", u"say \"hi\"@@@@@@x"_s},
        {"statement text", u"x'); DROP TABLE keywordMeta; --"_s},
        {"empty", QString()},
    };
    // Each job is queued and taken at once, so takeJob returns the row just queued. Quotes,
    // statement-like text and an empty text must come back unchanged.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_db.queueJobs(2, {row.job});
        EXPECT_EQ(m_db.takeJob(), (QStringList{row.job, u"2"_s}));
    }
    // The row with the lowest id holds the Chinese job; its hex form shows the bytes that were
    // stored.
    const Rows stored =
        query(path(), u"SELECT keyword, hex(keyword) FROM keywordMeta ORDER BY id LIMIT 1"_s);
    ASSERT_EQ(stored.size(), 1);
    // hex() gives upper-case digits, hence toUpper on the expected UTF-8 bytes.
    EXPECT_EQ(stored[0][1].toLatin1(), u"北京市@@@@@@餐饮"_s.toUtf8().toHex().toUpper())
        << "texts are stored as UTF-8";
}

TEST_F(JobQueueDbTest, FailingInsertKeepsTheJobsBeforeIt) {
    m_db.createTables();
    // The trigger aborts only the insert of 'bad', so the third of four inserts fails.
    exec(path(), u"CREATE TRIGGER refuse BEFORE INSERT ON keywordMeta WHEN NEW.keyword = 'bad' "
                 "BEGIN SELECT RAISE(ABORT, 'job refused'); END"_s);
    try {
        m_db.queueJobs(4, {u"a"_s, u"b"_s, u"bad"_s, u"c"_s});
        FAIL() << "the refused insert must raise";
    } catch (const DbError& error) {
        // The DbError text wraps SQLite's own message, and sqliteMessage returns that message
        // alone.
        EXPECT_STREQ(error.what(), "数据库出错（job refused）");
        EXPECT_EQ(error.sqliteMessage(), "job refused");
    }
    // a and b stay stored and c is never inserted, so the jobs before a failing insert are not
    // undone with it.
    EXPECT_EQ(query(path(), u"SELECT keyword FROM keywordMeta ORDER BY id"_s),
              (Rows{{u"a"_s}, {u"b"_s}}));
    // A connection left open would hold the write lock and make this fail as busy.
    EXPECT_NO_THROW(m_db.clearQueue());
}

TEST_F(JobQueueDbTest, SqliteFailuresReachTheCaller) {
    const struct {
        const char* name;
        JobQueueDb db;
        std::function<void(JobQueueDb&)> operation;
        const char* message;
    } rows[] = {
        {"file cannot be opened", JobQueueDb(m_folder.filePath(u"no/such/dwz.db"_s)),
         [](JobQueueDb& db) { db.createTables(); }, "无法打开数据库文件（unable to open database file）"},
        {"queue table missing", JobQueueDb(path()), [](JobQueueDb& db) { db.peekJob(); },
         "数据库出错（no such table: keywordMeta）"},
        {"queue table missing on insert", JobQueueDb(path()),
         [](JobQueueDb& db) { db.queueJobs(1, {u"a"_s}); },
         "数据库出错（no such table: keywordMeta）"},
    };
    // Each row is copied because operation needs a non-const JobQueueDb to call.
    for (auto row : rows) {
        SCOPED_TRACE(row.name);
        try {
            row.operation(row.db);
            ADD_FAILURE() << "no error raised";
        } catch (const DbError& error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}
