#include "store/RecordArchive.h"

#include "store/DbError.h"
#include "store/SqliteTransaction.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

constexpr int kColumns = 11;

QByteArray dayText(QDate day) {
    return day.toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
}

QString insertText(int rows) {
    QString sql = QStringLiteral("INSERT INTO ditudata(create_time,title,mobile,phone,address,url,"
                                 "city,keyword,datasource,x,y) VALUES");
    for (int row = 0; row < rows; ++row)
        sql += row == 0 ? QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?)")
                        : QStringLiteral(",(?,?,?,?,?,?,?,?,?,?,?)");
    return sql;
}

} // namespace

RecordArchive::RecordArchive(const QString& databaseFile) : m_databaseFile(databaseFile) {}

RecordArchive::~RecordArchive() {
    for (std::optional<SqliteStatement>& insert : m_inserts)
        insert.reset(); // finalised before their connection closes
}

SqliteConnection& RecordArchive::connection() {
    // Opened on first use: the tables are created at start-up after this object exists.
    if (!m_connection) {
        // Each archive object is used by one thread: intake reads on the main thread, the
        // run's writer writes on its own.
        auto opened = std::make_unique<SqliteConnection>(
            m_databaseFile, SqliteConnection::Threading::OneThreadAtATime);
        // Commits come a page of records at a time; waiting for the disk on each would cost tens
        // of milliseconds. A commit still reaches the operating system at once, so a crash of
        // the program loses nothing committed (the queue's inserts make the same choice).
        opened->exec(QStringLiteral("PRAGMA synchronous = OFF;"));
        // The rollback journal is kept between commits (its header zeroed) instead of being
        // created and deleted for each: a page of records costs one write round, not three
        // file-system operations more.
        opened->exec(QStringLiteral("PRAGMA journal_mode = PERSIST;"));
        m_connection = std::move(opened);
    }
    return *m_connection;
}

void RecordArchive::append(std::span<const CollectedRecord> records, QDate day) {
    if (records.empty())
        return;
    SqliteTransaction transaction(connection());
    insert(records, day);
    // SQLite ends a transaction on its own after some failed writes; the records are gone then
    // and must not be reported as kept.
    if (m_connection->inAutocommit())
        throw DbError(SQLITE_ABORT, "the records were rolled back by the database");
    transaction.commit();
}

void RecordArchive::insert(std::span<const CollectedRecord> records, QDate day) {
    if (records.empty())
        return;
    const QByteArray created = dayText(day.isValid() ? day : QDate::currentDate());
    for (size_t done = 0; done < records.size(); done += kRowsPerInsert)
        insertRows(records.subspan(done, std::min<size_t>(kRowsPerInsert, records.size() - done)),
                   created);
}

SqliteStatement& RecordArchive::insertStatement(int rows) {
    std::optional<SqliteStatement>& insert = m_inserts[size_t(rows - 1)];
    if (!insert)
        insert.emplace(connection().prepare(insertText(rows)));
    return *insert;
}

void RecordArchive::insertRows(std::span<const CollectedRecord> records, const QByteArray& day) {
    SqliteStatement& insert = insertStatement(int(records.size()));
    // Reset also when a step fails, so that no write stays open on the connection.
    const auto resetAfterwards = qScopeGuard([&insert] { insert.reset(); });
    m_boundTexts.resize(records.size() * (kColumns - 1));
    auto text = m_boundTexts.begin();
    int parameter = 1;
    for (const CollectedRecord& record : records) {
        insert.bindUtf8(parameter++, day);
        for (const QString* value : {&record.title, &record.mobile, &record.phone, &record.address,
                                     &record.url, &record.city, &record.keyword, &record.source,
                                     &record.x, &record.y}) {
            *text = value->toUtf8();
            insert.bindUtf8(parameter++, *text++);
        }
    }
    insert.step();
}

qint64 RecordArchive::count() {
    SqliteStatement query = connection().prepare(QStringLiteral("SELECT COUNT(*) FROM ditudata"));
    return query.step() ? query.columnInt64(0) : 0;
}

QList<CollectedRecord> RecordArchive::readAll() {
    SqliteStatement query = connection().prepare(
        QStringLiteral("SELECT title,mobile,phone,address,city,keyword,datasource,x,y,url "
                       "FROM ditudata ORDER BY id"));
    return readRecords(query);
}

QList<CollectedRecord> RecordArchive::readNewest(int limit) {
    SqliteStatement query = connection().prepare(QStringLiteral(
        "SELECT title,mobile,phone,address,city,keyword,datasource,x,y,url FROM "
        "(SELECT id,title,mobile,phone,address,city,keyword,datasource,x,y,url "
        "FROM ditudata ORDER BY id DESC LIMIT ?) ORDER BY id"));
    query.bind(1, qint64(std::max(limit, 0)));
    return readRecords(query);
}

QList<CollectedRecord> RecordArchive::readRecords(SqliteStatement& query) {
    QList<CollectedRecord> records;
    while (query.step()) {
        records.append({query.columnText(0), query.columnText(1), query.columnText(2),
                        query.columnText(3), query.columnText(4), query.columnText(5),
                        query.columnText(6), query.columnText(7), query.columnText(8),
                        query.columnText(9)});
    }
    return records;
}
