#pragma once

#include "store/SqliteConnection.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

// Reads what the map shows from the ditudata table: every record's row id, source label,
// keyword and coordinate texts, in pages by row id (keyset: id above the last one read). Every
// page is its own short read, as with ArchiveReader, so a run storing records meanwhile waits at
// most one page. Failures raise DbError.
class MapPointReader {
public:
    explicit MapPointReader(const QString& databaseFile);
    ~MapPointReader();
    MapPointReader(const MapPointReader&) = delete;
    MapPointReader& operator=(const MapPointReader&) = delete;

    // The texts as SQLite holds them (UTF-8), valid during the call that hands the row over.
    struct Row {
        qint64 id = 0;
        QByteArrayView source;
        QByteArrayView keyword;
        QByteArrayView x;
        QByteArrayView y;
    };
    // Hands over at most limit rows with id above afterId, in id order; returns the last id
    // read (afterId when nothing was left).
    qint64 page(qint64 afterId, int limit, const std::function<void(const Row&)>& take);

    // The highest row id stored now (0 for an empty table).
    qint64 highestId();
    // Whether the row is still stored (a clear deletes every row; ids are never reused).
    bool contains(qint64 id);

    struct Details {
        QString title;
        QString mobile;
        QString phone;
        QString address;
        QString source;
        QString x;
        QString y;
    };
    std::optional<Details> details(qint64 id);

private:
    SqliteConnection m_connection;
    std::optional<SqliteStatement> m_pageQuery;
};
