#include "core/MapPointFeed.h"

#include "sources/SourceCoordinates.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

MapPointFeed::MapPointFeed(const QString& databaseFile) : m_reader(databaseFile) {}

void MapPointFeed::setFilter(const MapPointReader::Filter& filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    m_filterChanged = true;
}

MapPointFeed::PassStart MapPointFeed::beginPass() {
    PassStart start;
    // Row ids are never reused, so a row seen before that has gone means the records were
    // cleared (a clear removes them all).
    if (m_knownId > 0 && !m_reader.contains(m_knownId)) {
        start.cleared = true;
        m_valuesUpTo = 0;
        // The filter's choices went with the records.
        setFilter({});
    }
    m_knownId = m_reader.highestId();
    start.restart = start.cleared || m_filterChanged;
    if (start.restart) {
        m_lastReadId = 0;
        m_pointCount = 0;
        m_filterChanged = false;
        m_passFilter = m_filter;
    }
    return start;
}

std::optional<QByteArray> MapPointFeed::nextChunk(int limit) {
    const MapPointReader::Page page = m_reader.page(m_lastReadId, m_passFilter, limit);
    if (page.points.isEmpty())
        return std::nullopt;
    m_lastReadId = page.lastId;
    QJsonArray numbers;
    for (const MapPointReader::Point& point : page.points) {
        const std::optional<LngLat> position =
            SourceCoordinates::gcj02Position(point.source, point.x, point.y);
        if (!position)
            continue;
        numbers.append(double(point.id));
        numbers.append(position->lat);
        numbers.append(position->lng);
        ++m_pointCount;
    }
    return QJsonDocument(numbers).toJson(QJsonDocument::Compact);
}

MapPointReader::Values MapPointFeed::newFilterValues(qint64 idSpan) {
    const qint64 highest = m_reader.highestId();
    if (highest <= m_valuesUpTo)
        return {};
    const qint64 upTo = std::min(highest, m_valuesUpTo + idSpan);
    MapPointReader::Values values = m_reader.distinctValues(m_valuesUpTo, upTo);
    m_valuesUpTo = upTo;
    return values;
}

bool MapPointFeed::filterValuesComplete() {
    return m_reader.highestId() <= m_valuesUpTo;
}

QJsonObject MapPointFeed::details(qint64 id) {
    const std::optional<MapPointReader::Details> record = m_reader.details(id);
    if (!record)
        return {};
    return {{QStringLiteral("title"), record->title},
            {QStringLiteral("mobile"), record->mobile},
            {QStringLiteral("phone"), record->phone},
            {QStringLiteral("address"), record->address}};
}
