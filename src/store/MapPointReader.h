#pragma once

#include "store/SqliteConnection.h"

#include <QList>
#include <QString>

#include <optional>

// Reads what the map shows from the ditudata table: the records with both coordinate texts, in
// pages by row id (keyset: id above the last one read), optionally only those of one source label
// and one keyword. Every page is its own short read, as with ArchiveReader, so a run storing
// records meanwhile waits at most one page. Failures raise DbError.
class MapPointReader {
public:
    explicit MapPointReader(const QString& databaseFile);
    ~MapPointReader();
    MapPointReader(const MapPointReader&) = delete;
    MapPointReader& operator=(const MapPointReader&) = delete;

    // Empty texts match every record.
    struct Filter {
        QString source;
        QString keyword;
        bool operator==(const Filter&) const = default;
    };
    struct Point {
        qint64 id = 0;
        QString source;
        QString x;
        QString y;
    };
    struct Page {
        QList<Point> points;
        qint64 lastId = 0; // pass as afterId next time; equals afterId when nothing was left
    };
    // At most limit records with id above afterId that have coordinates and pass the filter.
    Page page(qint64 afterId, const Filter& filter, int limit);

    // The distinct source labels and keywords of the records with coordinates and an id in
    // (afterId, upToId], for the filter choices.
    struct Values {
        QList<QString> sources;
        QList<QString> keywords;
    };
    Values distinctValues(qint64 afterId, qint64 upToId);

    // The highest row id stored now (0 for an empty table).
    qint64 highestId();
    // Whether the row is still stored (a clear deletes every row; ids are never reused).
    bool contains(qint64 id);

    struct Details {
        QString title;
        QString mobile;
        QString phone;
        QString address;
    };
    std::optional<Details> details(qint64 id);

private:
    SqliteConnection m_connection;
    std::optional<SqliteStatement> m_pageQuery;
};
