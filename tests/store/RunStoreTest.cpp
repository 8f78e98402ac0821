/*
 * Tests RunStore and DatabaseTables on a temporary SQLite file. It covers the schema that create
 * makes, a saved run whose jobs come back as unfinished once finished marks are applied, quarter
 * jobs added to a running split-area run, and reading and refusing the old resumeJob layout.
 * Clearing and errors reaching the caller are checked too. Each case calls take(true) after
 * marking jobs finished or appending records, and reads the file back only after that call.
 */
#include "store/DatabaseTables.h"
#include "store/DbError.h"
#include "store/ResumeRecordDamaged.h"
#include "store/RunStore.h"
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

class RunStoreTest : public ::testing::Test {
protected:
    QString path() const { return m_folder.filePath(u"dwz.db"_s); }
    Rows schema() const {
        return query(path(), u"SELECT type, name, sql FROM sqlite_master ORDER BY name"_s);
    }
    // Inputs of a run with one city, one keyword and source number 7, shared by several cases.
    static StoredRun inputs() {
        StoredRun run;
        run.sourceNumber = 7;
        run.cityMemo = u"广州市"_s;
        run.keywordMemo = u"餐饮"_s;
        run.cities = {u"广州市"_s};
        run.keywords = {u"餐饮"_s};
        return run;
    }
    // Flattens jobs to "text#number", so text, number and order compare in one list.
    static QStringList texts(const QList<Job>& jobs) {
        QStringList list;
        for (const Job& job : jobs)
            list << job.text() + u'#' + QString::number(job.number);
        return list;
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(RunStoreTest, FreshFileGetsBothTablesAndTheIndex) {
    DatabaseTables::create(path());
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
    EXPECT_EQ(schema(), expected);

    // A row added before the second create shows that the tables are not made again.
    exec(path(), u"INSERT INTO ditudata(title) VALUES('shop')"_s);
    DatabaseTables::create(path());
    EXPECT_EQ(schema(), expected) << "a second create changes nothing";
    EXPECT_EQ(query(path(), u"SELECT title FROM ditudata"_s), Rows{{u"shop"_s}});
}

TEST_F(RunStoreTest, ExistingTablesAreFoundWithoutRegardToCase) {
    exec(path(), u"CREATE TABLE DITUDATA (x); CREATE TABLE KeyWordMeta (y);"_s);
    DatabaseTables::create(path());
    EXPECT_EQ(query(path(), u"SELECT name FROM sqlite_master ORDER BY name"_s),
              (Rows{{u"DITUDATA"_s}, {u"KeyWordMeta"_s}}));
}

// Each field of a job has its column: texts that a joined job text could not carry (the
// separator itself, quotes, statement text) come back exactly, with the area and its depth.
TEST_F(RunStoreTest, JobsComeBackFieldByFieldWithTheirNumbersUntilFinished) {
    DatabaseTables::create(path());
    RunStore store(path());
    // Job 2 carries a search area and depth 3; the other jobs give neither.
    QList<Job> jobs = {
        Job{u"北京市"_s, QString(), u"餐饮"_s, 0},
        Job{u"O'Hare"_s, u"say \"hi\""_s, u"x'); DROP TABLE runJob; --"_s, 1},
        Job{u"广州市"_s, u"天河区@@@"_s, u"超市"_s, 2, SearchArea{113.1, 23.0, 113.5, 23.4}, 3},
        Job{u"许昌市"_s, QString(), u"超市"_s, 3},
    };
    store.saveRun(inputs(), jobs);
    // Jobs 0 and 3 are finished, so jobs 1 and 2 stay unfinished, in number order.
    store.markFinished(0);
    store.markFinished(3);
    store.take(true);

    const std::optional<StoredRun> run = store.unfinishedRun();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->jobCount, 4);
    EXPECT_EQ(run->finishedCount, 2);
    ASSERT_EQ(run->unfinished.size(), 2);
    for (int i : {0, 1}) {
        const Job& read = run->unfinished[i];
        // unfinished[i] pairs with jobs[i + 1] because jobs 1 and 2 are the unfinished ones.
        const Job& saved = jobs[i + 1];
        EXPECT_EQ(std::tie(read.city, read.district, read.keyword, read.number, read.area,
                           read.depth),
                  std::tie(saved.city, saved.district, saved.keyword, saved.number, saved.area,
                           saved.depth));
    }
    EXPECT_EQ(run->cities, inputs().cities);

    // Finishing the last two jobs leaves none unfinished, so unfinishedRun gives nothing.
    store.markFinished(1);
    store.markFinished(2);
    store.take(true);
    EXPECT_FALSE(store.unfinishedRun()) << "a run whose jobs are all finished is not offered";
}

// A split area's quarters join the stored run while it runs, before the area's own finished
// mark: a continuation after a kill runs the quarters, never loses them.
TEST_F(RunStoreTest, QuartersJoinTheStoredRunBeforeTheirAreaIsMarkedFinished) {
    DatabaseTables::create(path());
    RunStore store(path());
    StoredRun split = inputs();
    split.splitAreas = true;
    const SearchArea city{113.0, 22.5, 114.0, 23.5};
    // The only saved job covers the whole city area.
    store.saveRun(split, {Job{u"广州市"_s, QString(), u"餐饮"_s, 0, city}});
    std::vector<Job> quarters;
    // The four quarters become jobs 1 to 4 at depth 1: each number is the vector size before the
    // push, plus one.
    for (const SearchArea& quarter : city.quarters())
        quarters.push_back(Job{u"广州市"_s, QString(), u"餐饮"_s, int(quarters.size()) + 1,
                               quarter, 1});
    store.addJobs(quarters);
    // Finishing city job 0 and the first quarter leaves quarters 2 to 4 unfinished.
    store.markFinished(0);
    store.markFinished(1);
    store.take(true);

    const std::optional<StoredRun> run = store.unfinishedRun();
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->splitAreas);
    // 1 city job plus 4 quarters gives 5 jobs, 2 finished and 3 unfinished. The first unfinished
    // job is number 2, which is the second quarter.
    EXPECT_EQ(run->jobCount, 5);
    EXPECT_EQ(run->finishedCount, 2);
    ASSERT_EQ(run->unfinished.size(), 3);
    EXPECT_EQ(run->unfinished[0].number, 2);
    EXPECT_EQ(run->unfinished[0].area, city.quarters()[1]);
    EXPECT_EQ(run->unfinished[2].depth, 1);

    // A run kept by an earlier version has no such column: it searched no areas.
    exec(path(), u"CREATE TABLE old AS SELECT id, source, cityMemo, keywordMemo, excludeTitle, "
                 "excludeAddress, dropLandlines, dropWithoutContact, countyLevel, dedupMode, "
                 "cities, keywords FROM resumeRun; DROP TABLE resumeRun; "
                 "ALTER TABLE old RENAME TO resumeRun"_s);
    // resumeRun is rebuilt with every other column but without splitAreas, so the run still reads,
    // with the flag false.
    EXPECT_FALSE(store.unfinishedRun()->splitAreas);
    // saveRun on the table without that column adds it, so the true flag is stored and read back.
    store.saveRun(split, {Job{u"甲"_s, QString(), u"乙"_s, 0}});
    EXPECT_TRUE(store.unfinishedRun()->splitAreas) << "the next run adds the column";
}

// A dwz.db of an earlier version keeps its jobs as texts; its run is offered the same.
TEST_F(RunStoreTest, ARunKeptAsJobTextsIsReadAndItsDamagedTextRefused) {
    DatabaseTables::create(path());
    RunStore store(path());
    // The saved run provides resumeRun. Its runJob table is then replaced by resumeJob, which
    // holds joined texts with finished flags.
    store.saveRun(inputs(), {Job{u"甲"_s, QString(), u"乙"_s, 0}});
    exec(path(), u"DROP TABLE runJob; CREATE TABLE resumeJob (number INTEGER PRIMARY KEY, "
                 "job TEXT, finished INTEGER); INSERT INTO resumeJob VALUES "
                 "(0, '广州市@@@@@@餐饮', 1), (1, '广州市@@@天河区@@@超市', 0), "
                 "(2, '许昌市@@@@@@超市', 0)"_s);
    // One of the three texts is finished. The two unfinished ones come back in number order, each
    // split into its fields and keeping its stored number.
    const std::optional<StoredRun> run = store.unfinishedRun();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->finishedCount, 1);
    EXPECT_EQ(texts(run->unfinished),
              (QStringList{u"广州市@@@天河区@@@超市#1"_s, u"许昌市@@@@@@超市#2"_s}));

    // Rewriting job 2 with a single separator leaves too few parts, so reading the run throws
    // ResumeRecordDamaged. The message names the job as 3, its stored number plus one.
    exec(path(), u"UPDATE resumeJob SET job = '许昌市@@@超市' WHERE number = 2"_s);
    try {
        store.unfinishedRun();
        ADD_FAILURE() << "a text of two parts was read";
    } catch (const ResumeRecordDamaged& damaged) {
        EXPECT_EQ(damaged.message(), u"上次采集的记录已损坏（任务 3 无法读取：许昌市@@@超市），"
                                     "无法继续；已采集的数据没有改动"_s);
    }

    // Saving a new run removes the resumeJob table.
    store.saveRun(inputs(), {Job{u"甲"_s, QString(), u"乙"_s, 0}});
    EXPECT_TRUE(query(path(), u"SELECT name FROM sqlite_master WHERE name = 'resumeJob'"_s)
                    .isEmpty())
        << "a new run leaves the old layout behind";
}

TEST_F(RunStoreTest, ClearAllEmptiesTheRecordsAndTheRunAndIdsKeepRising) {
    DatabaseTables::create(path());
    RunStore store(path());
    store.saveRun(inputs(), {Job{u"甲"_s, QString(), u"乙"_s, 0}});
    // Two records are handed over before the clear.
    store.appendRecords({CollectedRecord{u"店"_s}, CollectedRecord{u"铺"_s}});
    store.clearAll();
    EXPECT_TRUE(query(path(), u"SELECT * FROM ditudata"_s).isEmpty());
    EXPECT_FALSE(store.unfinishedRun());

    store.appendRecords({CollectedRecord{u"新店"_s}});
    store.take(true);
    // Id 3 means ids 1 and 2 were used before the clear, and that the sequence was not reset.
    EXPECT_EQ(query(path(), u"SELECT id, title FROM ditudata"_s), (Rows{{u"3"_s, u"新店"_s}}))
        << "records handed over before the clear went first";
}

TEST_F(RunStoreTest, SqliteFailuresReachTheCaller) {
    const struct {
        const char* name;
        QString file;
        std::function<void(RunStore&)> operation;
        const char* message;
    } rows[] = {
        {"file cannot be opened", m_folder.filePath(u"no/such/dwz.db"_s),
         [](RunStore& store) { store.saveRun(inputs(), {}); },
         "无法打开数据库文件（unable to open database file）"},
        {"record table missing", path(), [](RunStore& store) { store.clearAll(); }, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RunStore store(row.file);
        // A null message marks a row that must not throw.
        if (!row.message) {
            EXPECT_NO_THROW(row.operation(store)) << "nothing to clear is no failure";
            continue;
        }
        try {
            row.operation(store);
            ADD_FAILURE() << "no error raised";
        } catch (const DbError& error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}
