/*
 * Reads stored rows page by page, turns each row's coordinates into a GCJ-02 position and adds it
 * to a point index, counting per tag the rows that cannot be placed. A tag numbers each distinct
 * source and keyword pair in order of first appearance. The filter becomes one allowed flag per
 * tag and is rebuilt whenever a tag appears or the filter changes. beginPass opens each pass and
 * resets all of this state once the records were cleared.
 */
#include "core/MapPointFeed.h"

#include "sources/SourceCatalog.h"
#include "sources/SourceCoordinates.h"

#include <cmath>

MapPointFeed::MapPointFeed(const QString& databaseFile) : m_reader(databaseFile) {}

void MapPointFeed::setFilter(const Filter& filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    applyFilter();
}

// An all-default filter lifts filtering from the index; otherwise a tag passes when each non-empty
// field equals its source or keyword, so a source with an empty keyword passes every keyword of
// that source.
void MapPointFeed::applyFilter() {
    if (m_filter == Filter{}) {
        m_index.setFilter(std::nullopt);
        return;
    }
    std::vector<bool> allowed(std::size_t(m_tags.size()));
    for (qsizetype tag = 0; tag < m_tags.size(); ++tag) {
        const auto& [source, keyword] = m_tags.at(tag);
        allowed[std::size_t(tag)] = (m_filter.source.isEmpty() || m_filter.source == source) &&
                                    (m_filter.keyword.isEmpty() || m_filter.keyword == keyword);
    }
    m_index.setFilter(std::move(allowed));
}

MapPointFeed::PassStart MapPointFeed::beginPass() {
    PassStart start;
    // Row ids are never reused, so a row seen before that has gone means the records were
    // cleared (a clear removes them all).
    if (m_knownId > 0 && !m_reader.contains(m_knownId)) {
        start.cleared = true;
        m_index.clear();
        m_tags.clear();
        m_tagOf.clear();
        m_tagInfo.clear();
        m_recent.clear();
        m_unplaced.clear();
        m_sources.clear();
        m_keywords.clear();
        m_sourcesReported = 0;
        m_keywordsReported = 0;
        // The next page starts again from the first row.
        m_lastReadId = 0;
        // The filter's choices went with the records.
        m_filter = {};
        applyFilter();
    }
    // The highest id present now is the row the next pass checks for.
    m_knownId = m_reader.highestId();
    return start;
}

// A new tag is the next index into m_tags and m_unplaced; its source and keyword join the value
// lists only when not already there.
quint32 MapPointFeed::tagOf(QByteArrayView source, QByteArrayView keyword) {
    const std::pair<QString, QString> pair{QString::fromUtf8(source), QString::fromUtf8(keyword)};
    const auto known = m_tagOf.constFind(pair);
    if (known != m_tagOf.constEnd())
        return *known;
    const quint32 tag = quint32(m_tags.size());
    m_tags.append(pair);
    m_tagOf.insert(pair, tag);
    m_unplaced.push_back(0);
    if (!m_sources.contains(pair.first))
        m_sources.append(pair.first);
    if (!m_keywords.contains(pair.second))
        m_keywords.append(pair.second);
    applyFilter(); // decides for the new tag; the points counted so far stay as they are
    return tag;
}

// The tag of a row's source and keyword: rows come in long stretches of a few pairs, so the
// pairs used last are compared as the bytes SQLite holds before any text is made.
const MapPointFeed::TagInfo& MapPointFeed::tagFor(QByteArrayView source, QByteArrayView keyword) {
    // The search covers at most kRecentTags entries, and each hit moves its entry one place toward
    // the front.
    for (std::size_t i = 0; i < m_recent.size(); ++i) {
        const TagInfo& info = m_tagInfo[m_recent[i]];
        if (source == QByteArrayView(info.source) && keyword == QByteArrayView(info.keyword)) {
            if (i > 0)
                std::swap(m_recent[i], m_recent[i - 1]); // the busiest pairs move forward
            return info;
        }
    }
    const quint32 tag = tagOf(source, keyword);
    // Tag info is added in tag order, so only a brand-new tag is not yet covered; a source label
    // the catalogue does not know gets no frame.
    if (m_tagInfo.size() <= tag) {
        const std::optional<SourceId> id = SourceCatalog::fromLabel(m_tags.at(tag).first);
        m_tagInfo.push_back({tag, source.toByteArray(), keyword.toByteArray(),
                             id ? SourceCoordinates::frameOf(*id) : std::nullopt});
    }
    // Once the list is full, the new tag takes the place of the entry at the back.
    if (m_recent.size() < kRecentTags)
        m_recent.push_back(tag);
    else
        m_recent.back() = tag;
    return m_tagInfo[tag];
}

// Returns false when the reader's last id equals the last id already read, leaving the index as it
// was.
bool MapPointFeed::readPage(int limit) {
    std::vector<MapPointIndex::Entry> batch;
    batch.reserve(std::size_t(limit));
    const qint64 last = m_reader.page(m_lastReadId, limit, [&](const MapPointReader::Row& row) {
        const TagInfo& info = tagFor(row.source, row.keyword);
        std::optional<LngLat> position;
        bool xOk = false;
        bool yOk = false;
        const double x = row.x.trimmed().toDouble(&xOk);
        const double y = row.y.trimmed().toDouble(&yOk);
        // A row is placed only when its source has a frame and both trimmed coordinates parse as
        // numbers; every other row counts as unplaced under its tag.
        if (info.frame && xOk && yOk)
            position = SourceCoordinates::gcj02Position(*info.frame, x, y);
        if (position)
            batch.push_back({row.id, *position, info.tag});
        else
            ++m_unplaced[info.tag];
    });
    if (last == m_lastReadId)
        return false;
    m_lastReadId = last;
    m_index.add(std::move(batch));
    return true;
}

// Gives only the values that appeared since the previous call: with three sources reported and
// five known, the last two.
MapPointFeed::Values MapPointFeed::newFilterValues() {
    Values values{m_sources.mid(m_sourcesReported), m_keywords.mid(m_keywordsReported)};
    m_sourcesReported = m_sources.size();
    m_keywordsReported = m_keywords.size();
    return values;
}

// Matches tags the same way applyFilter does, so the count follows the current filter.
qint64 MapPointFeed::unplacedCount() const {
    qint64 total = 0;
    for (qsizetype tag = 0; tag < m_tags.size(); ++tag) {
        const auto& [source, keyword] = m_tags.at(tag);
        if ((m_filter.source.isEmpty() || m_filter.source == source) &&
            (m_filter.keyword.isEmpty() || m_filter.keyword == keyword))
            total += m_unplaced[std::size_t(tag)];
    }
    return total;
}

QJsonArray MapPointFeed::clusters(const MapPointIndex::Bounds& view, int zoom) const {
    return clusterNumbers(m_index.snapshot(), view, zoom);
}

// Each cluster adds lat, lng, count and id in that order, so the array holds four numbers per
// cluster.
QJsonArray MapPointFeed::clusterNumbers(const MapPointIndex::Snapshot& points,
                                        const MapPointIndex::Bounds& view, int zoom) {
    QJsonArray numbers;
    for (const MapPointIndex::Cluster& cluster : points.clusters(view, zoom, kPointZoom)) {
        numbers.append(cluster.position.lat);
        numbers.append(cluster.position.lng);
        numbers.append(double(cluster.count));
        numbers.append(double(cluster.id));
    }
    return numbers;
}

// A row that is gone gives an empty object; lat and lng are added only when the coordinates
// convert.
QJsonObject MapPointFeed::recordDetails(MapPointReader& reader, qint64 id) {
    const std::optional<MapPointReader::Details> record = reader.details(id);
    if (!record)
        return {};
    QJsonObject texts{{QStringLiteral("title"), record->title},
                      {QStringLiteral("mobile"), record->mobile},
                      {QStringLiteral("phone"), record->phone},
                      {QStringLiteral("address"), record->address}};
    if (const std::optional<LngLat> position =
            SourceCoordinates::gcj02Position(record->source, record->x, record->y)) {
        texts.insert(QStringLiteral("lat"), position->lat);
        texts.insert(QStringLiteral("lng"), position->lng);
    }
    return texts;
}
