#include "store/RecordArchive.h"

#include "store/DbError.h"

namespace {

// Resets a statement when the scope ends, so that no read or write stays open on the
// connection between calls (another connection may delete the rows meanwhile).
class StatementReset {
public:
    explicit StatementReset(SqliteStatement& statement) : m_statement(statement) {}
    ~StatementReset() { m_statement.reset(); }
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

private:
    SqliteStatement& m_statement;
};

QString dayText(QDate day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

RecordArchive::RecordArchive(const QString& databaseFile) : m_databaseFile(databaseFile) {}

RecordArchive::~RecordArchive() {
    rollbackBatch(); // a batch nobody committed was never reported as kept
    m_insert.reset(); // finalised before its connection closes
}

SqliteConnection& RecordArchive::connection() {
    // Opened on first use: the tables are created at start-up after this object exists.
    if (!m_connection) {
        // Record intake runs on the main thread only.
        auto opened = std::make_unique<SqliteConnection>(
            m_databaseFile, SqliteConnection::Threading::OneThreadAtATime);
        // Commits come a page of records at a time; waiting for the disk on each would cost tens
        // of milliseconds. A commit still reaches the operating system at once, so a crash of
        // the program loses nothing committed (the queue's inserts make the same choice).
        opened->exec(QStringLiteral("PRAGMA synchronous = OFF;"));
        // The rollback journal is kept between batches (its header zeroed) instead of being
        // created and deleted for each: a page of records costs one write round, not three
        // file-system operations more.
        opened->exec(QStringLiteral("PRAGMA journal_mode = PERSIST;"));
        m_connection = std::move(opened);
    }
    return *m_connection;
}

void RecordArchive::append(const CollectedRecord& record, QDate day) {
    if (!m_insert) {
        m_insert.emplace(connection().prepare(QStringLiteral(
            "INSERT INTO ditudata(create_time,title,mobile,phone,address,url,city,keyword,"
            "datasource,x,y) VALUES(?,?,?,?,?,?,?,?,?,?,?)")));
    }
    SqliteStatement& insert = *m_insert;
    const StatementReset resetAfterwards(insert);
    const QString values[] = {day.isValid() ? dayText(day)
                              : m_batchOpen ? m_batchDay
                                            : dayText(QDate::currentDate()),
                              record.title,
                              record.mobile,
                              record.phone,
                              record.address,
                              record.url,
                              record.city,
                              record.keyword,
                              record.source,
                              record.x,
                              record.y};
    int parameter = 1;
    for (const QString& value : values)
        insert.bind(parameter++, value);
    insert.step();
}

void RecordArchive::beginBatch() {
    if (m_batchOpen)
        return;
    connection().exec(QStringLiteral("BEGIN"));
    m_batchOpen = true;
    m_batchDay = dayText(QDate::currentDate());
}

void RecordArchive::commitBatch() {
    if (!m_batchOpen)
        return;
    // SQLite ends a transaction on its own after some failed writes; the batch's records are
    // gone then and must not be reported as kept.
    if (m_connection->inAutocommit())
        throw DbError(SQLITE_ABORT, "the batch was rolled back by the database");
    m_connection->exec(QStringLiteral("COMMIT"));
    m_batchOpen = false;
}

void RecordArchive::rollbackBatch() {
    if (!m_batchOpen)
        return;
    m_batchOpen = false;
    if (m_connection->inAutocommit())
        return;
    try {
        m_connection->exec(QStringLiteral("ROLLBACK"));
    } catch (const DbError&) {
        // A failed rollback leaves the transaction to be undone when the connection closes.
    }
}

qint64 RecordArchive::count() {
    SqliteStatement query = connection().prepare(QStringLiteral("SELECT COUNT(*) FROM ditudata"));
    return query.step() ? query.columnInt64(0) : 0;
}

QList<CollectedRecord> RecordArchive::readAll() {
    SqliteStatement query = connection().prepare(
        QStringLiteral("SELECT title,mobile,phone,address,city,keyword,datasource,x,y,url "
                       "FROM ditudata ORDER BY id"));
    QList<CollectedRecord> records;
    while (query.step()) {
        records.append({query.columnText(0), query.columnText(1), query.columnText(2),
                        query.columnText(3), query.columnText(4), query.columnText(5),
                        query.columnText(6), query.columnText(7), query.columnText(8),
                        query.columnText(9)});
    }
    return records;
}
