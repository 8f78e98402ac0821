/*
 * Keeps a run's resume record on a connection the caller supplies: the run's inputs as row 1 of
 * resumeRun, and each job as a runJob row with city, district, keyword, an optional search area, a
 * depth and a finished flag. saveRun replaces the whole record in one transaction and drops the
 * text-form resumeJob table; addJobs and markFinished run inside whatever transaction the caller
 * holds. unfinishedRun reads runJob, or else resumeJob's texts, then the run row, and refuses
 * damaged lists or jobs. createTables also adds splitAreas to a resumeRun table that lacks it.
 */
#include "store/RunJobTable.h"

#include "store/ResumeRecordDamaged.h"
#include "store/SqliteConnection.h"
#include "store/SqliteTransaction.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kRunTable = QStringLiteral("resumeRun");
const QString kJobTable = QStringLiteral("runJob");
// Where an earlier version kept the jobs, as texts; read when no runJob table exists yet.
const QString kTextJobTable = QStringLiteral("resumeJob");

// The table name is bound as a parameter and each column name compared exactly; a table that does
// not exist yields no rows and so false.
bool hasColumn(SqliteConnection& db, const QString& table, const QString& column) {
    SqliteStatement columns =
        db.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    columns.bind(1, table);
    while (columns.step())
        if (columns.columnText(0) == column)
            return true;
    return false;
}

// CREATE TABLE IF NOT EXISTS leaves an existing resumeRun unchanged, which is why splitAreas is
// checked and added on its own; its DEFAULT 0 gives rows already present the value 0.
void createTables(SqliteConnection& db) {
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS resumeRun (id INTEGER PRIMARY KEY, source INTEGER, "
        "cityMemo TEXT, keywordMemo TEXT, excludeTitle TEXT, excludeAddress TEXT, "
        "dropLandlines INTEGER, dropWithoutContact INTEGER, countyLevel INTEGER, "
        "dedupMode INTEGER, cities TEXT, keywords TEXT, splitAreas INTEGER DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS runJob (number INTEGER PRIMARY KEY, city TEXT, "
        "district TEXT, keyword TEXT, west REAL, south REAL, east REAL, north REAL, "
        "depth INTEGER, finished INTEGER);"));
    // A file of an earlier version has no splitAreas column: its runs searched no areas.
    if (!hasColumn(db, kRunTable, QStringLiteral("splitAreas")))
        db.exec(QStringLiteral("ALTER TABLE resumeRun ADD COLUMN splitAreas INTEGER DEFAULT 0"));
}

QString listText(const QStringList& list) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}

// A stored list: a JSON array of texts, not empty (a run always has cities and keywords).
QStringList textList(const QString& text, const QString& what) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    QStringList list;
    // A null or non-array document has an empty array(), so bad JSON skips the loop and is refused
    // by the check after it.
    for (const QJsonValue& value : document.array()) {
        if (!value.isString())
            throw ResumeRecordDamaged(what + QStringLiteral("无法读取"));
        list << value.toString();
    }
    if (!document.isArray() || list.isEmpty())
        throw ResumeRecordDamaged(what + QStringLiteral("无法读取"));
    return list;
}

// A job needs a city and a keyword; anything else would run a search the run never had.
void checkJob(const Job& job) {
    // Only city and keyword are checked, after trimming, so text of spaces alone counts as empty;
    // district, area and depth are taken as read.
    if (job.city.trimmed().isEmpty() || job.keyword.trimmed().isEmpty())
        throw ResumeRecordDamaged(
            QStringLiteral("任务 %1 无法读取：%2").arg(job.number + 1).arg(job.text().left(60)));
}

// Every row counts toward jobCount; finished rows only add to finishedCount and are never checked.
void readJobs(SqliteConnection& db, StoredRun& run) {
    SqliteStatement jobs = db.prepare(
        QStringLiteral("SELECT number, city, district, keyword, west, south, east, north, depth, "
                       "finished FROM runJob ORDER BY number"));
    while (jobs.step()) {
        ++run.jobCount;
        if (jobs.columnInt64(9) != 0) {
            ++run.finishedCount;
            continue;
        }
        Job job{jobs.columnText(1), jobs.columnText(2), jobs.columnText(3),
                int(jobs.columnInt64(0))};
        // addJobs writes all four edges NULL together when a job has no area, so testing west
        // alone decides it.
        if (!jobs.columnIsNull(4))
            job.area = SearchArea{jobs.columnDouble(4), jobs.columnDouble(5), jobs.columnDouble(6),
                                  jobs.columnDouble(7)};
        job.depth = int(jobs.columnInt64(8));
        run.unfinished.append(job);
    }
}

// Jobs kept as "city@@@district@@@keyword"; a text without exactly three parts is damaged.
void readTextJobs(SqliteConnection& db, StoredRun& run) {
    SqliteStatement jobs = db.prepare(
        QStringLiteral("SELECT number, job, finished FROM resumeJob ORDER BY number"));
    while (jobs.step()) {
        ++run.jobCount;
        if (jobs.columnInt64(2) != 0) {
            ++run.finishedCount;
            continue;
        }
        const int number = int(jobs.columnInt64(0));
        const QString text = jobs.columnText(1);
        // Empty parts are kept: "A@@@@@@k" gives city A, an empty district and keyword k. Jobs
        // read here carry no area, and city and keyword are checked later by checkJob as for
        // runJob rows.
        const QStringList parts = text.split(QStringLiteral("@@@"));
        if (parts.size() != 3)
            throw ResumeRecordDamaged(
                QStringLiteral("任务 %1 无法读取：%2").arg(number + 1).arg(text.left(60)));
        run.unfinished.append(Job{parts[0], parts[1], parts[2], number});
    }
}

} // namespace

void RunJobTable::saveRun(SqliteConnection& db, const StoredRun& run, const QList<Job>& jobs) {
    createTables(db);
    SqliteTransaction transaction(db);
    // Inside the transaction, so a failed save keeps the earlier record, text-form jobs included;
    // after a save unfinishedRun reads runJob only.
    db.exec(QStringLiteral("DELETE FROM resumeRun; DELETE FROM runJob; "
                           "DROP TABLE IF EXISTS resumeJob;"));
    SqliteStatement insertRun = db.prepare(QStringLiteral(
        "INSERT INTO resumeRun (id, source, cityMemo, keywordMemo, excludeTitle, excludeAddress, "
        "dropLandlines, dropWithoutContact, countyLevel, dedupMode, cities, keywords, splitAreas) "
        "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    insertRun.bind(1, qint64(run.sourceNumber));
    insertRun.bind(2, run.cityMemo);
    insertRun.bind(3, run.keywordMemo);
    insertRun.bind(4, run.excludeTitle);
    insertRun.bind(5, run.excludeAddress);
    insertRun.bind(6, qint64(run.dropLandlines));
    insertRun.bind(7, qint64(run.dropWithoutContact));
    insertRun.bind(8, qint64(run.countyLevel));
    insertRun.bind(9, qint64(run.dedupMode));
    insertRun.bind(10, listText(run.cities));
    insertRun.bind(11, listText(run.keywords));
    // Stored as 0 or 1; read back through COALESCE so a NULL gives false.
    insertRun.bind(12, qint64(run.splitAreas));
    insertRun.step();
    // An empty job list leaves a run row with no jobs, which unfinishedRun reports as nothing to
    // resume.
    addJobs(db, std::span<const Job>(jobs.constData(), std::size_t(jobs.size())));
    transaction.commit();
}

// Numbers are the caller's; a number already present is refused by runJob's primary key.
void RunJobTable::addJobs(SqliteConnection& db, std::span<const Job> jobs) {
    if (jobs.empty())
        return;
    SqliteStatement insertJob = db.prepare(QStringLiteral(
        "INSERT INTO runJob (number, city, district, keyword, west, south, east, north, depth, "
        "finished) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"));
    for (const Job& job : jobs) {
        insertJob.bind(1, qint64(job.number));
        insertJob.bind(2, job.city);
        insertJob.bind(3, job.district);
        insertJob.bind(4, job.keyword);
        if (job.area) {
            insertJob.bind(5, job.area->west);
            insertJob.bind(6, job.area->south);
            insertJob.bind(7, job.area->east);
            insertJob.bind(8, job.area->north);
        } else {
            // All four edges NULL mark a job without an area.
            for (int column = 5; column <= 8; ++column)
                insertJob.bindNull(column);
        }
        insertJob.bind(9, qint64(job.depth));
        insertJob.step();
        insertJob.reset();
    }
}

// One prepared statement, reset after each number; a number with no row matches nothing and
// changes nothing.
void RunJobTable::markFinished(SqliteConnection& db, std::span<const int> numbers) {
    if (numbers.empty())
        return;
    SqliteStatement update =
        db.prepare(QStringLiteral("UPDATE runJob SET finished = 1 WHERE number = ?"));
    for (const int number : numbers) {
        update.bind(1, qint64(number));
        update.step();
        update.reset();
    }
}

std::optional<StoredRun> RunJobTable::unfinishedRun(SqliteConnection& db) {
    // Without resumeRun nothing is read. runJob is tried before resumeJob; with neither, no jobs
    // are counted and nothing is returned.
    if (!db.tableExists(kRunTable))
        return std::nullopt;
    StoredRun run;
    if (db.tableExists(kJobTable))
        readJobs(db, run);
    else if (db.tableExists(kTextJobTable))
        readTextJobs(db, run);
    if (run.unfinished.isEmpty())
        return std::nullopt;
    // A run kept by an earlier version has no splitAreas column until the next run is kept.
    const QString splitAreas = hasColumn(db, kRunTable, QStringLiteral("splitAreas"))
                                   ? QStringLiteral("COALESCE(splitAreas, 0)")
                                   : QStringLiteral("0");
    SqliteStatement stored = db.prepare(
        QStringLiteral("SELECT source, cityMemo, keywordMemo, excludeTitle, excludeAddress, "
                       "dropLandlines, dropWithoutContact, countyLevel, dedupMode, cities, "
                       "keywords, ") +
        splitAreas + QStringLiteral(" FROM resumeRun WHERE id = 1"));
    // Jobs without a run row at id 1 count as no run.
    if (!stored.step())
        return std::nullopt;
    run.sourceNumber = int(stored.columnInt64(0));
    run.cityMemo = stored.columnText(1);
    run.keywordMemo = stored.columnText(2);
    run.excludeTitle = stored.columnText(3);
    run.excludeAddress = stored.columnText(4);
    run.dropLandlines = stored.columnInt64(5) != 0;
    run.dropWithoutContact = stored.columnInt64(6) != 0;
    run.countyLevel = stored.columnInt64(7) != 0;
    run.dedupMode = int(stored.columnInt64(8));
    // Lists are checked before jobs; the first failure throws and nothing is returned.
    run.cities = textList(stored.columnText(9), QStringLiteral("城市列表"));
    run.keywords = textList(stored.columnText(10), QStringLiteral("关键词列表"));
    run.splitAreas = stored.columnInt64(11) != 0;
    for (const Job& job : run.unfinished)
        checkJob(job);
    return run;
}

void RunJobTable::discard(SqliteConnection& db) {
    // Rows are emptied and the tables kept; each of the three is touched only if it exists, so the
    // call works on a fresh file or one with text-form jobs.
    for (const QString& table : {kRunTable, kJobTable, kTextJobTable})
        if (db.tableExists(table))
            db.exec(QStringLiteral("DELETE FROM ") + table);
}
