#include "store/ArchiveReader.h"

#include <QScopeGuard>

// One export reads through the reader, on one thread at a time.
ArchiveReader::ArchiveReader(const QString& databaseFile)
    : m_connection(databaseFile, SqliteConnection::Threading::OneThreadAtATime) {}

ArchiveReader::~ArchiveReader() {
    m_pageQuery.reset(); // finalised before its connection closes
}

ArchiveReader::Extent ArchiveReader::extent() {
    // One statement, so the count belongs to exactly the rows up to the highest id.
    SqliteStatement query =
        m_connection.prepare(QStringLiteral("SELECT IFNULL(MAX(id), 0), COUNT(*) FROM ditudata"));
    if (!query.step())
        return {};
    return {query.columnInt64(0), query.columnInt64(1)};
}

template <typename Row>
qint64 ArchiveReader::readRows(qint64 afterId, qint64 lastId, int limit, Row&& row) {
    if (!m_pageQuery) {
        m_pageQuery.emplace(m_connection.prepare(QStringLiteral(
            "SELECT id,title,mobile,phone,address,city,keyword,datasource,x,y,url FROM ditudata "
            "WHERE id > ? AND id <= ? ORDER BY id LIMIT ?")));
    }
    SqliteStatement& query = *m_pageQuery;
    query.bind(1, afterId);
    query.bind(2, lastId);
    query.bind(3, qint64(limit));
    // Resetting ends the read: the shared lock on the file goes with it, also on failure.
    const auto endRead = qScopeGuard([&query] { query.reset(); });
    qint64 readUpTo = afterId;
    while (query.step()) {
        readUpTo = query.columnInt64(0);
        row(query);
    }
    return readUpTo;
}

qint64 ArchiveReader::readPage(qint64 afterId, qint64 lastId, int limit,
                               QList<CollectedRecord>& records) {
    return readRows(afterId, lastId, limit, [&records](const SqliteStatement& query) {
        records.append({query.columnText(1), query.columnText(2), query.columnText(3),
                        query.columnText(4), query.columnText(5), query.columnText(6),
                        query.columnText(7), query.columnText(8), query.columnText(9),
                        query.columnText(10)});
    });
}

qint64 ArchiveReader::readPage(qint64 afterId, qint64 lastId, int limit,
                               QList<RecordBytes>& records) {
    qsizetype read = 0;
    const qint64 readUpTo =
        readRows(afterId, lastId, limit, [&records, &read](const SqliteStatement& query) {
            if (read == records.size())
                records.emplace_back();
            RecordBytes::Fields fields;
            for (int column = 1; column <= RecordBytes::FieldCount; ++column)
                fields[column - 1] = query.columnUtf8(column);
            records[read++].assignStored(fields);
        });
    records.resize(read);
    return readUpTo;
}
