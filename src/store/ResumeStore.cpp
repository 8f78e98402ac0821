/*
 * Keeps what a cut-off run needs to go on in two SQLite tables: row 1 of resumeRun with the run's
 * inputs, and one resumeJob row per job text with a finished flag. saveRun replaces both in one
 * transaction, markFinished sets one job's flag, unfinishedRun reads them back and checks the
 * lists and the unfinished job texts, and discard empties them. saveRun and markFinished create
 * the tables when missing; unfinishedRun and discard touch only tables that exist.
 */
#include "store/ResumeStore.h"

#include "store/ResumeRecordDamaged.h"

#include "store/SqliteConnection.h"
#include "store/SqliteTransaction.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kRunTable = QStringLiteral("resumeRun");
const QString kJobTable = QStringLiteral("resumeJob");

// Both statements run in one exec; IF NOT EXISTS lets every writer call this first on a file that
// already has the tables.
void createTables(SqliteConnection& db) {
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS resumeRun (id INTEGER PRIMARY KEY, source INTEGER, "
        "cityMemo TEXT, keywordMemo TEXT, excludeTitle TEXT, excludeAddress TEXT, "
        "dropLandlines INTEGER, dropWithoutContact INTEGER, countyLevel INTEGER, "
        "dedupMode INTEGER, cities TEXT, keywords TEXT);"
        "CREATE TABLE IF NOT EXISTS resumeJob (number INTEGER PRIMARY KEY, job TEXT, "
        "finished INTEGER);"));
}

// For example the list a, b is stored as ["a","b"], which textList reads back.
QString listText(const QStringList& list) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}

// A stored list: a JSON array of texts, not empty (a run always has cities and keywords).
QStringList textList(const QString& text, const QString& what) {
    // Text that is not JSON gives a null document, and array() of a null or non-array document is
    // empty, so the loop does nothing and the check below refuses it.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    QStringList list;
    for (const QJsonValue& value : document.array()) {
        if (!value.isString())
            throw ResumeRecordDamaged(what + QStringLiteral("无法读取"));
        list << value.toString();
    }
    if (!document.isArray() || list.isEmpty())
        throw ResumeRecordDamaged(what + QStringLiteral("无法读取"));
    return list;
}

// A job text is "city@@@district@@@keyword" with a city and a keyword; anything else would run
// a search the run never had.
void checkJobText(const StoredJob& job) {
    // Split keeps empty parts: "A@@@@@@k" gives three parts with an empty district and passes,
    // while "A@@@k" gives two and is refused. The message numbers jobs from 1.
    const QStringList parts = job.text.split(QStringLiteral("@@@"));
    if (parts.size() != 3 || parts[0].trimmed().isEmpty() || parts[2].trimmed().isEmpty())
        throw ResumeRecordDamaged(
            QStringLiteral("任务 %1 无法读取：%2").arg(job.number + 1).arg(job.text.left(60)));
}

} // namespace

void ResumeStore::saveRun(const StoredRun& run, const QStringList& jobTexts) {
    SqliteConnection db(m_path);
    createTables(db);
    SqliteTransaction transaction(db);
    // Done inside the transaction, so a failure before commit leaves the previous record whole.
    db.exec(QStringLiteral("DELETE FROM resumeRun; DELETE FROM resumeJob;"));
    SqliteStatement insertRun = db.prepare(QStringLiteral(
        "INSERT INTO resumeRun (id, source, cityMemo, keywordMemo, excludeTitle, excludeAddress, "
        "dropLandlines, dropWithoutContact, countyLevel, dedupMode, cities, keywords) "
        "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Booleans are stored as 0 or 1; unfinishedRun reads any nonzero value as true.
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
    insertRun.step();
    SqliteStatement insertJob = db.prepare(
        QStringLiteral("INSERT INTO resumeJob (number, job, finished) VALUES (?, ?, 0)"));
    // Job numbers are list positions from 0; the one prepared statement is reset after each row so
    // it can be stepped again with new bindings.
    for (qsizetype i = 0; i < jobTexts.size(); ++i) {
        insertJob.bind(1, qint64(i));
        insertJob.bind(2, jobTexts.at(i));
        insertJob.step();
        insertJob.reset();
    }
    transaction.commit();
}

// Runs outside any transaction; a number with no job row matches nothing and changes nothing.
void ResumeStore::markFinished(int number) {
    SqliteConnection db(m_path);
    createTables(db);
    SqliteStatement update =
        db.prepare(QStringLiteral("UPDATE resumeJob SET finished = 1 WHERE number = ?"));
    update.bind(1, qint64(number));
    update.step();
}

std::optional<StoredRun> ResumeStore::unfinishedRun() {
    SqliteConnection db(m_path);
    // A file where either table was never created has nothing to resume; checking first keeps the
    // SELECTs below off missing tables.
    if (!db.tableExists(kRunTable) || !db.tableExists(kJobTable))
        return std::nullopt;
    StoredRun run;
    {
        // The block ends the job query before the run row is read.
        SqliteStatement jobs = db.prepare(
            QStringLiteral("SELECT number, job, finished FROM resumeJob ORDER BY number"));
        while (jobs.step()) {
            ++run.jobCount;
            if (jobs.columnInt64(2) != 0)
                ++run.finishedCount;
            else
                run.unfinished.append(StoredJob{int(jobs.columnInt64(0)), jobs.columnText(1)});
        }
    }
    // All jobs finished, or none stored: nothing is resumed, and the run row is neither read nor
    // checked.
    if (run.unfinished.isEmpty())
        return std::nullopt;
    SqliteStatement stored = db.prepare(QStringLiteral(
        "SELECT source, cityMemo, keywordMemo, excludeTitle, excludeAddress, dropLandlines, "
        "dropWithoutContact, countyLevel, dedupMode, cities, keywords FROM resumeRun WHERE id = "
        "1"));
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
    // Checked only after every field is filled; the first damaged list or unfinished job text
    // throws, and finished jobs' texts are never checked.
    run.cities = textList(stored.columnText(9), QStringLiteral("城市列表"));
    run.keywords = textList(stored.columnText(10), QStringLiteral("关键词列表"));
    for (const StoredJob& job : run.unfinished)
        checkJobText(job);
    return run;
}

// Rows are deleted and the tables kept, outside a transaction, so a failure on the job table
// leaves the run row already gone.
void ResumeStore::discard() {
    SqliteConnection db(m_path);
    if (db.tableExists(kRunTable))
        db.exec(QStringLiteral("DELETE FROM resumeRun"));
    if (db.tableExists(kJobTable))
        db.exec(QStringLiteral("DELETE FROM resumeJob"));
}
