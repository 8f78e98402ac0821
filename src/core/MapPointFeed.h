#pragma once

#include "core/MapPointIndex.h"
#include "sources/SourceCoordinates.h"
#include "store/MapPointReader.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <utility>

// Reads the archived records into the map's spatial index, a page at a time, so that the caller
// can take other work between pages (MapPointLoader runs it on a thread of its own). Positions are taken in GCJ-02 (each source's system
// converted, see SourceCoordinates). A pass reads the rows added since the previous pass only;
// it starts over when the records read before have been cleared.
//
// Every record is read once, whatever the filter: the filter by source label and keyword only
// chooses which of the indexed points count, so choosing another one needs no reading. Records
// without a position are counted (per source and keyword) so that the map can say how many
// it cannot show.
class MapPointFeed {
public:
    explicit MapPointFeed(const QString& databaseFile);

    // Empty texts match every record.
    struct Filter {
        QString source;
        QString keyword;
        bool operator==(const Filter&) const = default;
    };
    // Takes effect at once.
    void setFilter(const Filter& filter);

    struct PassStart {
        bool cleared = false; // the records were cleared: the points and the filter went too
    };
    PassStart beginPass();
    // Reads the next page of the pass (at most limit records) into the index; false when the
    // pass has read every row stored so far.
    bool readPage(int limit);

    // Source labels and keywords first seen since the last call, in the order they were read.
    struct Values {
        QList<QString> sources;
        QList<QString> keywords;
    };
    Values newFilterValues();

    // Points that pass the filter.
    qint64 pointCount() const { return m_index.size(); }
    // Records that pass the filter and have no position the map can show.
    qint64 unplacedCount() const;
    std::optional<MapPointIndex::Bounds> bounds() const { return m_index.bounds(); }

    // What the view needs at the zoom, as numbers: latitude, longitude, count, record id (0 for
    // a cluster), repeated.
    QJsonArray clusters(const MapPointIndex::Bounds& view, int zoom) const;
    // The same from a snapshot of the points, on any thread.
    static QJsonArray clusterNumbers(const MapPointIndex::Snapshot& points,
                                     const MapPointIndex::Bounds& view, int zoom);
    // The points and filter of now, for answering views on another thread.
    MapPointIndex::Snapshot snapshot() const { return m_index.snapshot(); }
    static constexpr int kPointZoom = 18; // the map's closest zoom

    // Title, mobile, phone and address of a record, with its position (lat, lng) when it has
    // one; an empty object when it is gone.
    QJsonObject details(qint64 id) { return recordDetails(m_reader, id); }
    static QJsonObject recordDetails(MapPointReader& reader, qint64 id);

private:
    struct TagInfo {
        quint32 tag = 0;
        QByteArray source; // as stored
        QByteArray keyword;
        std::optional<CoordinateFrame> frame; // none for a source that gives no positions
    };
    const TagInfo& tagFor(QByteArrayView source, QByteArrayView keyword);
    quint32 tagOf(QByteArrayView source, QByteArrayView keyword);
    void applyFilter();

    MapPointReader m_reader;
    MapPointIndex m_index;
    Filter m_filter;
    // The distinct (source, keyword) pairs read; a point's tag is the pair's place here.
    QList<std::pair<QString, QString>> m_tags;
    QHash<std::pair<QString, QString>, quint32> m_tagOf;
    std::vector<TagInfo> m_tagInfo; // per tag
    static constexpr std::size_t kRecentTags = 16;
    std::vector<quint32> m_recent;  // tags of the pairs met last, the busiest first
    std::vector<qint64> m_unplaced; // per tag
    qsizetype m_sourcesReported = 0;
    QList<QString> m_sources;  // in the order first read
    QList<QString> m_keywords; // in the order first read
    qsizetype m_keywordsReported = 0;
    qint64 m_lastReadId = 0;
    // A row id seen stored at the last pass; it stays stored until a clear removes every row.
    qint64 m_knownId = 0;
};
