#pragma once

#include "store/MapPointReader.h"

#include <QByteArray>
#include <QJsonObject>

#include <optional>

// Feeds the map with the archived records that have coordinates, a page at a time, so that the
// caller can return to the event loop between pages. Positions are handed over in GCJ-02 (each
// source's system converted, see SourceCoordinates) as JSON: id, latitude, longitude, repeated.
//
// A pass reads the rows added since the previous pass only; it starts over when the filter has
// changed or the records read before have been cleared.
class MapPointFeed {
public:
    explicit MapPointFeed(const QString& databaseFile);

    // The next pass reads with this filter (from the start when it differs from the last one);
    // a pass that is running keeps its own.
    void setFilter(const MapPointReader::Filter& filter);

    struct PassStart {
        bool restart = false; // the points shown so far must go: everything is read again
        bool cleared = false; // the records were cleared: the filter choices must go too
    };
    PassStart beginPass();
    // The positions of the next page of the pass (at most limit records), or nothing when the
    // pass has read every row stored so far.
    std::optional<QByteArray> nextChunk(int limit);

    // Source labels and keywords of the records stored since the last call, for the filters,
    // looking at no more than idSpan row ids at a time so that one call stays short however many
    // records there are; call again (between pages) until it reports nothing new is left.
    static constexpr qint64 kValuesSpan = 20000;
    MapPointReader::Values newFilterValues(qint64 idSpan = kValuesSpan);
    bool filterValuesComplete();

    // Title, mobile, phone and address of a record; an empty object when it is gone.
    QJsonObject details(qint64 id);

    // Points handed over since the pass that last restarted.
    qint64 pointCount() const { return m_pointCount; }

private:
    MapPointReader m_reader;
    MapPointReader::Filter m_filter;     // for the next pass
    MapPointReader::Filter m_passFilter; // of the running pass
    bool m_filterChanged = true;
    qint64 m_lastReadId = 0;
    // A row id seen stored at the last pass; it stays stored until a clear removes every row.
    qint64 m_knownId = 0;
    // Rows up to this id have given their filter values.
    qint64 m_valuesUpTo = 0;
    qint64 m_pointCount = 0;
};
