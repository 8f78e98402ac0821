/*
 * Every method opens a fresh SqliteConnection on m_path that closes when it goes out of scope.
 * queueJobs inserts job texts in one transaction with status 1 and type 1. peekJob reads one row
 * with both set to 1 and claims it by setting its status to 2. takeJob repeats peekJob while the
 * claim fails.
 */
#include "store/JobQueueDb.h"

#include "store/SqliteConnection.h"
#include "store/SqliteTransaction.h"

namespace {

const QString kRecordTable = QStringLiteral("ditudata");
const QString kQueueTable = QStringLiteral("keywordMeta");

const QString kCreateRecordTable =
    QStringLiteral("CREATE TABLE ditudata ([id] INTEGER PRIMARY KEY AUTOINCREMENT , create_time "
                   "VARCHAR (20),") +
    QStringLiteral("[title] VARCHAR (100),[mobile] VARCHAR (60),[phone] VARCHAR (60),[qq] VARCHAR "
                   "(60),[address] VARCHAR (100),") +
    QStringLiteral("[url] VARCHAR (60),[city] VARCHAR (60),[keyword] VARCHAR (60),[datasource] "
                   "VARCHAR (20),[x] VARCHAR (20),[y] VARCHAR (20));");
const QString kCreateRecordIndex =
    QStringLiteral("CREATE INDEX ditudataIdx1 ON [ditudata]([create_time]);");
const QString kCreateQueueTable =
    QStringLiteral("CREATE TABLE keywordMeta ([id] INTEGER PRIMARY KEY AUTOINCREMENT,[ditu_type] "
                   "INTEGER (3),[keyword] VARCHAR (60),[status] INTEGER (3),[type] INTEGER (3)") +
    QStringLiteral(");");

// A taken row may fail to be marked (another writer got there first); so many more tries are
// made before giving up on the queue.
constexpr int kTakeRetries = 1001;

} // namespace

JobQueueDb::JobQueueDb(const QString& databasePath) : m_path(databasePath) {}

void JobQueueDb::createTables() {
    SqliteConnection db(m_path);
    if (!db.tableExists(kRecordTable)) {
        db.exec(kCreateRecordTable);
        db.exec(kCreateRecordIndex);
    }
    if (!db.tableExists(kQueueTable))
        db.exec(kCreateQueueTable);
}

void JobQueueDb::queueJobs(int sourceNumber, QStringList jobTexts) {
    SqliteConnection db(m_path);
    // Turning off synchronous writes on this connection trades durability on power loss for insert
    // speed.
    db.exec(QStringLiteral("PRAGMA synchronous = OFF;"));
    // The job text is bound, not spliced into the statement, so quotes in a city or keyword
    // are stored as they are. One transaction keeps queuing a large run fast.
    SqliteStatement insert =
        db.prepare(u"INSERT INTO keywordMeta(id,ditu_type,keyword,status,type) VALUES(null, " +
                   QString::number(sourceNumber) + u",?,1,1)");
    SqliteTransaction transaction(db);
    for (const QString& entry : jobTexts) {
        try {
            insert.bind(1, entry);
            insert.step();
        } catch (...) {
            // The entries before the failing one stay queued.
            transaction.commit();
            throw;
        }
        // Reset before the next entry's bind, so the statement runs again with the new text.
        insert.reset();
    }
    transaction.commit();
}

void JobQueueDb::clearQueue() {
    SqliteConnection db(m_path);
    if (db.tableExists(kQueueTable))
        db.exec(QStringLiteral("DELETE FROM keywordMeta"));
}

std::optional<QStringList> JobQueueDb::peekJob() {
    SqliteConnection db(m_path);
    QString sourceNumber;
    QString keyword;
    qint64 id = 0;
    {
        SqliteStatement queued =
            db.prepare(QStringLiteral("SELECT * FROM keywordMeta WHERE status=1 and type=1"));
        // An empty queue yields the single entry "0", which takeJob does not retry and turns into
        // no result.
        if (!queued.step())
            return QStringList{QStringLiteral("0")};
        // Columns are found by name because the query selects every column.
        sourceNumber = queued.columnText(queued.columnIndex(QStringLiteral("ditu_type")));
        keyword = queued.columnText(queued.columnIndex(QStringLiteral("keyword")));
        id = queued.columnInt64(queued.columnIndex(QStringLiteral("id")));
    }
    db.exec(u"UPDATE keywordMeta SET status=2 WHERE id=" + QString::number(id));
    // changes() counts the rows this update touched. 0 means no row with that id was left, and the
    // caller gets no result.
    if (db.changes() < 1)
        return std::nullopt;
    return QStringList{keyword, sourceNumber};
}

std::optional<QStringList> JobQueueDb::takeJob() {
    std::optional<QStringList> job = peekJob();
    // Example: a first peekJob with no result followed by a claimed row gives {text, source} after
    // one retry. At most 1 + kTakeRetries calls are made, and an empty queue ends the loop at once
    // with {"0"}.
    for (int retry = 0; !job && retry < kTakeRetries; ++retry)
        job = peekJob();
    // The size check separates a taken job from the one-entry empty-queue answer.
    if (job && job->size() == 2)
        return job;
    return std::nullopt;
}

void JobQueueDb::clearAll() {
    SqliteConnection db(m_path);
    // Each table is emptied only if it exists, so this works on a file where createTables never
    // ran.
    if (db.tableExists(kRecordTable))
        db.exec(QStringLiteral("DELETE FROM ditudata"));
    if (db.tableExists(kQueueTable))
        db.exec(QStringLiteral("DELETE FROM keywordMeta"));
}
