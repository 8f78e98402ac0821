/*
 * Keeps one connection to the archive file and one prepared page statement that is reused between
 * calls. page walks ditudata by row id and passes each row to a callback. highestId, contains and
 * details each prepare a one-off statement for a single answer.
 */
#include "store/MapPointReader.h"

#include <QScopeGuard>

// The reader lives on the window's thread and is used by nothing else.
MapPointReader::MapPointReader(const QString& databaseFile)
    : m_connection(databaseFile, SqliteConnection::Threading::OneThreadAtATime) {}

MapPointReader::~MapPointReader() {
    m_pageQuery.reset(); // finalised before its connection closes
}

qint64 MapPointReader::page(qint64 afterId, int limit,
                            const std::function<void(const Row&)>& take) {
    if (!m_pageQuery) {
        m_pageQuery.emplace(m_connection.prepare(QStringLiteral(
            "SELECT id,datasource,keyword,x,y FROM ditudata WHERE id > ?1 ORDER BY id LIMIT ?2")));
    }
    SqliteStatement& query = *m_pageQuery;
    query.bind(1, afterId);
    query.bind(2, qint64(limit));
    // Resetting ends the read and its shared lock, also on failure.
    const auto endRead = qScopeGuard([&query] { query.reset(); });
    // Example: afterId 500, limit 3, and rows 501, 504 and 507 stored above it give three calls of
    // take and a return of 507, the afterId of the next page. With no rows left, 500 comes back.
    qint64 lastId = afterId;
    while (query.step()) {
        lastId = query.columnInt64(0);
        // The byte views refer to the current row and are passed to take before the next step
        // moves on.
        take({lastId, query.columnUtf8(1), query.columnUtf8(2), query.columnUtf8(3),
              query.columnUtf8(4)});
    }
    return lastId;
}

qint64 MapPointReader::highestId() {
    SqliteStatement query =
        m_connection.prepare(QStringLiteral("SELECT IFNULL(MAX(id), 0) FROM ditudata"));
    return query.step() ? query.columnInt64(0) : 0;
}

bool MapPointReader::contains(qint64 id) {
    SqliteStatement query =
        m_connection.prepare(QStringLiteral("SELECT 1 FROM ditudata WHERE id = ?"));
    query.bind(1, id);
    return query.step();
}

std::optional<MapPointReader::Details> MapPointReader::details(qint64 id) {
    SqliteStatement query = m_connection.prepare(QStringLiteral(
        "SELECT title,mobile,phone,address,datasource,x,y FROM ditudata WHERE id = ?"));
    query.bind(1, id);
    if (!query.step())
        return std::nullopt;
    return Details{query.columnText(0), query.columnText(1), query.columnText(2),
                   query.columnText(3), query.columnText(4), query.columnText(5),
                   query.columnText(6)};
}
