#include "store/RecordArchive.h"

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

} // namespace

RecordArchive::RecordArchive(const QString& databaseFile) : m_databaseFile(databaseFile) {}

RecordArchive::~RecordArchive() {
    m_insert.reset(); // finalised before its connection closes
}

SqliteConnection& RecordArchive::connection() {
    // Opened on first use: the tables are created at start-up after this object exists.
    if (!m_connection) {
        auto opened = std::make_unique<SqliteConnection>(m_databaseFile);
        // Each record is its own commit; waiting for the disk on every one would cost tens of
        // milliseconds per record. The write still reaches the operating system at once, so a
        // crash of the program loses nothing (the queue's inserts make the same choice).
        opened->exec(QStringLiteral("PRAGMA synchronous = OFF;"));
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
    const QString values[] = {day.toString(QStringLiteral("yyyy-MM-dd")),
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
