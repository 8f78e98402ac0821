#include "core/MapPointIndex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>
#include <unordered_map>

namespace {

constexpr double kMaxLatitude = 85.0511287798066;           // where Web Mercator's square ends
constexpr double kWorld = 4294967296.0;                     // 2^32 units a side
constexpr std::size_t kBlock = 64;                          // points per kept sum
constexpr std::size_t kMaxMergedRun = std::size_t(1) << 18; // points

quint32 toUnits(double fraction) {
    const double units = std::floor(fraction * kWorld);
    return quint32(std::clamp(units, 0.0, kWorld - 1));
}

quint32 mercatorX(double lng) {
    return toUnits((lng + 180.0) / 360.0);
}

quint32 mercatorY(double lat) {
    const double clamped = std::clamp(lat, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180;
    return toUnits(0.5 -
                   std::log(std::tan(std::numbers::pi / 4 + clamped / 2)) / (2 * std::numbers::pi));
}

double longitudeOf(double x) {
    return x / kWorld * 360.0 - 180.0;
}

double latitudeOf(double y) {
    const double n = std::numbers::pi * (1 - 2 * y / kWorld);
    return std::atan(std::sinh(n)) * 180 / std::numbers::pi;
}

// Spreads the 32 bits of v over the even bits of the result.
quint64 spread(quint32 v) {
    quint64 x = v;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
    x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;
    x = (x | (x << 2)) & 0x3333333333333333ull;
    x = (x | (x << 1)) & 0x5555555555555555ull;
    return x;
}

quint32 gather(quint64 x) {
    x &= 0x5555555555555555ull;
    x = (x | (x >> 1)) & 0x3333333333333333ull;
    x = (x | (x >> 2)) & 0x0F0F0F0F0F0F0F0Full;
    x = (x | (x >> 4)) & 0x00FF00FF00FF00FFull;
    x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
    x = (x | (x >> 16)) & 0x00000000FFFFFFFFull;
    return quint32(x);
}

quint64 keyOf(quint32 x, quint32 y) {
    return spread(x) | (spread(y) << 1);
}

quint32 keyX(quint64 key) {
    return gather(key);
}

quint32 keyY(quint64 key) {
    return gather(key >> 1);
}

LngLat positionOf(double x, double y) {
    return {longitudeOf(x), latitudeOf(y)};
}

} // namespace

struct MapPointIndex::Run {
    // Every point of the run, sorted by key.
    struct Points {
        std::vector<quint64> keys;
        std::vector<qint64> ids;
        std::vector<quint32> tags;
    };
    // What the filter lets count of them.
    struct Counted {
        // The points that pass the filter; with every point passing, the Points serve.
        bool everyPoint = true;
        std::vector<quint64> passingKeys;
        std::vector<qint64> passingIds;
        // Sums of x and of y over the first kBlock * b passing points, for b = 0, 1, ...
        std::vector<quint64> sumX;
        std::vector<quint64> sumY;
        quint32 minX = 0, maxX = 0, minY = 0, maxY = 0; // of the passing points, when any
    };
    // Neither is changed once made, so a snapshot can share them with another thread.
    std::shared_ptr<const Points> points;
    std::shared_ptr<const Counted> counted;

    const std::vector<quint64>& countedKeys() const {
        return counted->everyPoint ? points->keys : counted->passingKeys;
    }
    const std::vector<qint64>& countedIds() const {
        return counted->everyPoint ? points->ids : counted->passingIds;
    }

    // Sums of x and y over the passing points [from, to).
    std::pair<quint64, quint64> sums(std::size_t from, std::size_t to) const {
        const std::vector<quint64>& k = countedKeys();
        quint64 x = 0;
        quint64 y = 0;
        const std::size_t firstBlock = (from + kBlock - 1) / kBlock;
        const std::size_t lastBlock = to / kBlock;
        if (firstBlock >= lastBlock) {
            for (std::size_t i = from; i < to; ++i) {
                x += keyX(k[i]);
                y += keyY(k[i]);
            }
            return {x, y};
        }
        for (std::size_t i = from; i < firstBlock * kBlock; ++i) {
            x += keyX(k[i]);
            y += keyY(k[i]);
        }
        x += counted->sumX[lastBlock] - counted->sumX[firstBlock];
        y += counted->sumY[lastBlock] - counted->sumY[firstBlock];
        for (std::size_t i = lastBlock * kBlock; i < to; ++i) {
            x += keyX(k[i]);
            y += keyY(k[i]);
        }
        return {x, y};
    }
};

MapPointIndex::MapPointIndex() = default;
MapPointIndex::~MapPointIndex() = default;

MapPointIndex::Snapshot::Snapshot() = default;
MapPointIndex::Snapshot::~Snapshot() = default;
MapPointIndex::Snapshot::Snapshot(const Snapshot&) = default;
MapPointIndex::Snapshot::Snapshot(Snapshot&&) noexcept = default;
MapPointIndex::Snapshot& MapPointIndex::Snapshot::operator=(const Snapshot&) = default;
MapPointIndex::Snapshot& MapPointIndex::Snapshot::operator=(Snapshot&&) noexcept = default;

bool MapPointIndex::counts(quint32 tag) const {
    return !m_allowed || (tag < m_allowed->size() && (*m_allowed)[tag]);
}

void MapPointIndex::refilter(Run& run) const {
    const Run::Points& points = *run.points;
    auto counted = std::make_shared<Run::Counted>();
    for (quint32 tag : points.tags) {
        if (!counts(tag)) {
            counted->everyPoint = false;
            break;
        }
    }
    if (!counted->everyPoint) {
        for (std::size_t i = 0; i < points.keys.size(); ++i) {
            if (counts(points.tags[i])) {
                counted->passingKeys.push_back(points.keys[i]);
                counted->passingIds.push_back(points.ids[i]);
            }
        }
        counted->passingKeys.shrink_to_fit();
        counted->passingIds.shrink_to_fit();
    }
    const std::vector<quint64>& keys = counted->everyPoint ? points.keys : counted->passingKeys;
    counted->sumX.assign(keys.size() / kBlock + 1, 0);
    counted->sumY.assign(keys.size() / kBlock + 1, 0);
    counted->minX = counted->minY = ~quint32(0);
    counted->maxX = counted->maxY = 0;
    quint64 x = 0;
    quint64 y = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i % kBlock == 0) {
            counted->sumX[i / kBlock] = x;
            counted->sumY[i / kBlock] = y;
        }
        const quint32 px = keyX(keys[i]);
        const quint32 py = keyY(keys[i]);
        x += px;
        y += py;
        counted->minX = std::min(counted->minX, px);
        counted->maxX = std::max(counted->maxX, px);
        counted->minY = std::min(counted->minY, py);
        counted->maxY = std::max(counted->maxY, py);
    }
    if (keys.size() % kBlock == 0) {
        counted->sumX.back() = x;
        counted->sumY.back() = y;
    }
    run.counted = std::move(counted);
}

void MapPointIndex::add(std::vector<Entry> batch) {
    if (batch.empty())
        return;
    struct Keyed {
        quint64 key;
        qint64 id;
        quint32 tag;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(batch.size());
    for (const Entry& entry : batch)
        keyed.push_back({keyOf(mercatorX(entry.position.lng), mercatorY(entry.position.lat)),
                         entry.id, entry.tag});
    batch = {};
    std::sort(keyed.begin(), keyed.end(),
              [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    auto points = std::make_shared<Run::Points>();
    points->keys.reserve(keyed.size());
    points->ids.reserve(keyed.size());
    points->tags.reserve(keyed.size());
    for (const Keyed& point : keyed) {
        points->keys.push_back(point.key);
        points->ids.push_back(point.id);
        points->tags.push_back(point.tag);
    }
    m_runs.push_back({std::move(points), nullptr});
    mergeTail();
    refilter(m_runs.back());
}

// Merges the last run into the one before while the one before is at most twice its size:
// run sizes then fall geometrically, so there are O(log n) runs and every point is merged
// O(log n) times. Runs stop growing at kMaxMergedRun points, so that no batch holds up the
// window with a long merge (a view then searches one run more per quarter million points, on
// the cluster thread).
void MapPointIndex::mergeTail() {
    while (m_runs.size() >= 2 &&
           m_runs[m_runs.size() - 2].points->keys.size() <=
               2 * m_runs.back().points->keys.size() &&
           m_runs[m_runs.size() - 2].points->keys.size() + m_runs.back().points->keys.size() <=
               kMaxMergedRun) {
        const Run::Points& a = *m_runs[m_runs.size() - 2].points;
        const Run::Points& b = *m_runs.back().points;
        auto merged = std::make_shared<Run::Points>();
        const std::size_t total = a.keys.size() + b.keys.size();
        merged->keys.reserve(total);
        merged->ids.reserve(total);
        merged->tags.reserve(total);
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < a.keys.size() || j < b.keys.size()) {
            const bool fromA = j == b.keys.size() || (i < a.keys.size() && a.keys[i] <= b.keys[j]);
            const Run::Points& from = fromA ? a : b;
            std::size_t& at = fromA ? i : j;
            merged->keys.push_back(from.keys[at]);
            merged->ids.push_back(from.ids[at]);
            merged->tags.push_back(from.tags[at]);
            ++at;
        }
        m_runs.pop_back();
        m_runs.back() = {std::move(merged), nullptr};
    }
}

void MapPointIndex::clear() {
    m_runs.clear();
}

void MapPointIndex::setFilter(std::optional<std::vector<bool>> allowed) {
    // A filter that differs only for tags without points changes nothing that is counted.
    bool changed = allowed.has_value() != m_allowed.has_value();
    const std::optional<std::vector<bool>> before = std::move(m_allowed);
    m_allowed = std::move(allowed);
    if (!changed && m_allowed) {
        for (const Run& run : m_runs) {
            for (quint32 tag : run.points->tags) {
                const bool was = tag < before->size() && (*before)[tag];
                if (was != counts(tag)) {
                    changed = true;
                    break;
                }
            }
            if (changed)
                break;
        }
    }
    if (!changed)
        return;
    for (Run& run : m_runs)
        refilter(run);
}

qint64 MapPointIndex::size() const {
    qint64 total = 0;
    for (const Run& run : m_runs)
        total += qint64(run.countedKeys().size());
    return total;
}

qint64 MapPointIndex::Snapshot::size() const {
    qint64 total = 0;
    for (const Run& run : m_runs)
        total += qint64(run.countedKeys().size());
    return total;
}

qint64 MapPointIndex::totalSize() const {
    qint64 total = 0;
    for (const Run& run : m_runs)
        total += qint64(run.points->keys.size());
    return total;
}

std::optional<MapPointIndex::Bounds> MapPointIndex::bounds() const {
    bool any = false;
    quint32 minX = ~quint32(0), maxX = 0, minY = ~quint32(0), maxY = 0;
    for (const Run& run : m_runs) {
        if (run.countedKeys().empty())
            continue;
        any = true;
        minX = std::min(minX, run.counted->minX);
        maxX = std::max(maxX, run.counted->maxX);
        minY = std::min(minY, run.counted->minY);
        maxY = std::max(maxY, run.counted->maxY);
    }
    if (!any)
        return std::nullopt;
    // y grows southwards; +0.5 puts each edge in the middle of its unit, as a point's own
    // position is.
    return Bounds{latitudeOf(maxY + 0.5), longitudeOf(minX + 0.5), latitudeOf(minY + 0.5),
                  longitudeOf(maxX + 0.5)};
}

MapPointIndex::Snapshot MapPointIndex::snapshot() const {
    Snapshot snapshot;
    snapshot.m_runs = m_runs;
    return snapshot;
}

std::vector<MapPointIndex::Cluster> MapPointIndex::clusters(const Bounds& view, int zoom,
                                                            int pointZoom) const {
    return snapshot().clusters(view, zoom, pointZoom);
}

std::vector<MapPointIndex::Cluster> MapPointIndex::Snapshot::clusters(const Bounds& view, int zoom,
                                                                      int pointZoom) const {
    std::vector<Cluster> found;
    if (!std::isfinite(view.south) || !std::isfinite(view.west) || !std::isfinite(view.north) ||
        !std::isfinite(view.east))
        return found;
    // Cells of level zoom + 2 are 64 pixels wide on the 256-pixel tiles of that zoom. A view
    // wider than a few thousand cells (a window far larger than a screen) takes coarser cells.
    int level = std::clamp(zoom + 2, 1, 30);
    const auto cellsOf = [&](int lvl, double fraction) {
        return quint64(fraction * (1ull << lvl));
    };
    const double west = std::clamp((view.west + 180.0) / 360.0, 0.0, 1.0);
    const double east = std::clamp((view.east + 180.0) / 360.0, 0.0, 1.0);
    const double north = mercatorY(view.north) / kWorld;
    const double south = mercatorY(view.south) / kWorld;
    if (east < west || south < north)
        return found;
    while (level > 1) {
        const quint64 columns = cellsOf(level, east) - cellsOf(level, west) + 1;
        const quint64 rows = cellsOf(level, south) - cellsOf(level, north) + 1;
        if (columns * rows <= 4096)
            break;
        --level;
    }
    const quint64 last = (1ull << level) - 1;
    const quint64 x0 = cellsOf(level, west), x1 = std::min(cellsOf(level, east), last);
    const quint64 y0 = cellsOf(level, north), y1 = std::min(cellsOf(level, south), last);
    const bool spreadSingles = zoom >= pointZoom;
    // The cells' clusters, before neighbours too close to tell apart are joined.
    struct Candidate {
        double x = 0; // centre of mass, in world units
        double y = 0;
        qint64 count = 0;
        qint64 id = 0;
        bool joined = false;
    };
    std::vector<Candidate> candidates;
    std::unordered_map<quint64, std::size_t> candidateOfCell; // by the cell's key
    // A cell's points are one stretch of every run. The cells are found by descending the
    // quadtree from the whole world: a node's stretch is split in four by three binary searches
    // within it, and only the nodes that hold points and meet the view are visited. Empty parts
    // of the view cost nothing, and every search looks within a stretch the levels above have
    // already narrowed.
    using Span = std::pair<std::size_t, std::size_t>; // [from, to) in a run's counted keys
    const std::size_t runCount = m_runs.size();
    if (runCount == 0)
        return found; // no points: nothing to descend into
    // spans[d * runCount + r]: run r's stretch in the node being visited at depth d.
    std::vector<Span> spans(std::size_t(level + 1) * runCount);
    // splits[d * runCount + r]: where the four children of that node start in run r, and its end.
    std::vector<std::array<std::size_t, 5>> splits(std::size_t(level) * runCount);
    for (std::size_t r = 0; r < runCount; ++r)
        spans[r] = {0, m_runs[r].countedKeys().size()};

    const auto visitCell = [&](quint64 cell, const Span* cellSpans) {
        qint64 count = 0;
        quint64 sumX = 0;
        quint64 sumY = 0;
        qint64 lastId = 0;
        for (std::size_t r = 0; r < runCount; ++r) {
            const auto [i, j] = cellSpans[r];
            if (i == j)
                continue;
            count += qint64(j - i);
            const auto [x, y] = m_runs[r].sums(i, j);
            sumX += x;
            sumY += y;
            lastId = m_runs[r].countedIds()[i];
        }
        if (count > 1 && spreadSingles && count <= kMaxSpread) {
            for (std::size_t r = 0; r < runCount; ++r) {
                const std::vector<quint64>& keys = m_runs[r].countedKeys();
                for (std::size_t i = cellSpans[r].first; i < cellSpans[r].second; ++i)
                    found.push_back({positionOf(keyX(keys[i]) + 0.5, keyY(keys[i]) + 0.5), 1,
                                     m_runs[r].countedIds()[i]});
            }
            return;
        }
        candidateOfCell.emplace(cell, candidates.size());
        candidates.push_back({double(sumX) / double(count) + 0.5,
                              double(sumY) / double(count) + 0.5, count,
                              count == 1 ? lastId : 0});
    };

    const auto descend = [&](const auto& self, int depth, quint64 node) -> void {
        const Span* nodeSpans = spans.data() + std::size_t(depth) * runCount;
        if (depth == level) {
            visitCell(node, nodeSpans);
            return;
        }
        const int childShift = 2 * (32 - (depth + 1)); // the key bits below a child's own
        std::array<std::size_t, 5>* nodeSplits = splits.data() + std::size_t(depth) * runCount;
        for (std::size_t r = 0; r < runCount; ++r) {
            const std::vector<quint64>& keys = m_runs[r].countedKeys();
            std::array<std::size_t, 5>& split = nodeSplits[r];
            split[0] = nodeSpans[r].first;
            split[4] = nodeSpans[r].second;
            for (quint64 k = 1; k < 4; ++k) {
                const quint64 start = ((node << 2) | k) << childShift;
                split[k] = std::size_t(std::lower_bound(keys.begin() + std::ptrdiff_t(split[k - 1]),
                                                        keys.begin() + std::ptrdiff_t(split[4]),
                                                        start) -
                                       keys.begin());
            }
        }
        // The view's cells at the children's level.
        const int below = level - (depth + 1);
        const quint64 nodeX = keyX(node), nodeY = keyY(node);
        Span* childSpans = spans.data() + std::size_t(depth + 1) * runCount;
        for (quint64 k = 0; k < 4; ++k) {
            const quint64 cx = 2 * nodeX + (k & 1), cy = 2 * nodeY + (k >> 1);
            if (cx < (x0 >> below) || cx > (x1 >> below) || cy < (y0 >> below) ||
                cy > (y1 >> below))
                continue;
            bool any = false;
            for (std::size_t r = 0; r < runCount; ++r) {
                childSpans[r] = {nodeSplits[r][k], nodeSplits[r][k + 1]};
                any = any || childSpans[r].first < childSpans[r].second;
            }
            if (any)
                self(self, depth + 1, (node << 2) | k);
        }
    };
    descend(descend, 0, 0);

    // A place that straddles a cell's edge would show as two overlapping clusters: a cluster
    // takes in the smaller ones of the eight cells around it whose centre lies within
    // kJoinDistance of its own, biggest clusters first.
    std::vector<std::size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return candidates[a].count > candidates[b].count;
    });
    const double near = kJoinDistance * double(1ull << (32 - level));
    for (std::size_t i : order) {
        Candidate& big = candidates[i];
        if (big.joined)
            continue;
        const quint64 cx = quint64(big.x) >> (32 - level);
        const quint64 cy = quint64(big.y) >> (32 - level);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || (cx == 0 && dx < 0) || (cy == 0 && dy < 0) ||
                    (cx == last && dx > 0) || (cy == last && dy > 0))
                    continue;
                const auto other =
                    candidateOfCell.find(keyOf(quint32(qint64(cx) + dx), quint32(qint64(cy) + dy)));
                if (other == candidateOfCell.end() || other->second == i)
                    continue;
                Candidate& small = candidates[other->second];
                if (small.joined || small.count > big.count ||
                    std::hypot(small.x - big.x, small.y - big.y) > near)
                    continue;
                const double total = double(big.count + small.count);
                big.x = (big.x * double(big.count) + small.x * double(small.count)) / total;
                big.y = (big.y * double(big.count) + small.y * double(small.count)) / total;
                big.count += small.count;
                big.id = 0;
                small.joined = true;
            }
        }
    }
    for (const Candidate& candidate : candidates)
        if (!candidate.joined)
            found.push_back({positionOf(candidate.x, candidate.y), candidate.count, candidate.id});
    return found;
}
