#include "store/MapPointReader.h"

#include <QScopeGuard>
#include <QSet>

// The reader lives on the window's thread and is used by nothing else.
MapPointReader::MapPointReader(const QString& databaseFile)
    : m_connection(databaseFile, SqliteConnection::Threading::OneThreadAtATime) {}

MapPointReader::~MapPointReader() {
    m_pageQuery.reset(); // finalised before its connection closes
}

MapPointReader::Page MapPointReader::page(qint64 afterId, const Filter& filter, int limit) {
    if (!m_pageQuery) {
        m_pageQuery.emplace(m_connection.prepare(QStringLiteral(
            "SELECT id,datasource,x,y FROM ditudata WHERE id > ?1 AND x <> '' AND y <> '' "
            "AND (?2 = '' OR datasource = ?2) AND (?3 = '' OR keyword = ?3) "
            "ORDER BY id LIMIT ?4")));
    }
    SqliteStatement& query = *m_pageQuery;
    query.bind(1, afterId);
    query.bind(2, filter.source);
    query.bind(3, filter.keyword);
    query.bind(4, qint64(limit));
    // Resetting ends the read and its shared lock, also on failure.
    const auto endRead = qScopeGuard([&query] { query.reset(); });
    Page page;
    page.lastId = afterId;
    page.points.reserve(limit);
    while (query.step()) {
        page.lastId = query.columnInt64(0);
        page.points.append(
            {page.lastId, query.columnText(1), query.columnText(2), query.columnText(3)});
    }
    return page;
}

MapPointReader::Values MapPointReader::distinctValues(qint64 afterId, qint64 upToId) {
    SqliteStatement query = m_connection.prepare(QStringLiteral(
        "SELECT DISTINCT datasource,keyword FROM ditudata WHERE id > ? AND id <= ? "
        "AND x <> '' AND y <> ''"));
    query.bind(1, afterId);
    query.bind(2, upToId);
    Values values;
    QSet<QString> sources;
    QSet<QString> keywords;
    while (query.step()) {
        const QString source = query.columnText(0);
        const QString keyword = query.columnText(1);
        if (!sources.contains(source)) {
            sources.insert(source);
            values.sources << source;
        }
        if (!keywords.contains(keyword)) {
            keywords.insert(keyword);
            values.keywords << keyword;
        }
    }
    return values;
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
    SqliteStatement query = m_connection.prepare(
        QStringLiteral("SELECT title,mobile,phone,address FROM ditudata WHERE id = ?"));
    query.bind(1, id);
    if (!query.step())
        return std::nullopt;
    return Details{query.columnText(0), query.columnText(1), query.columnText(2),
                   query.columnText(3)};
}
