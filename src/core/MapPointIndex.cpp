#include "core/MapPointIndex.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <unordered_map>

namespace {

constexpr double kMaxLatitude = 85.0511287798066;           // where Web Mercator's square ends
constexpr double kWorld = 4294967296.0;                     // 2^32 units a side
constexpr std::size_t kBlock = 64;                          // points per kept sum
constexpr std::size_t kMaxMergedRun = std::size_t(1) << 20; // points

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
    std::vector<quint64> keys;
    std::vector<qint64> ids;
    std::vector<quint32> tags;
    // The points that pass the filter; with every point passing, the vectors above serve.
    bool everyPoint = true;
    std::vector<quint64> passingKeys;
    std::vector<qint64> passingIds;
    // Sums of x and of y over the first kBlock * b passing points, for b = 0, 1, ...
    std::vector<quint64> sumX;
    std::vector<quint64> sumY;
    quint32 minX = 0, maxX = 0, minY = 0, maxY = 0; // of the passing points, when there are any

    const std::vector<quint64>& counted() const { return everyPoint ? keys : passingKeys; }
    const std::vector<qint64>& countedIds() const { return everyPoint ? ids : passingIds; }

    // Sums of x and y over the passing points [from, to).
    std::pair<quint64, quint64> sums(std::size_t from, std::size_t to) const {
        const std::vector<quint64>& k = counted();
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
        x += sumX[lastBlock] - sumX[firstBlock];
        y += sumY[lastBlock] - sumY[firstBlock];
        for (std::size_t i = lastBlock * kBlock; i < to; ++i) {
            x += keyX(k[i]);
            y += keyY(k[i]);
        }
        return {x, y};
    }
};

MapPointIndex::MapPointIndex() = default;
MapPointIndex::~MapPointIndex() = default;

bool MapPointIndex::counts(quint32 tag) const {
    return !m_allowed || (tag < m_allowed->size() && (*m_allowed)[tag]);
}

void MapPointIndex::refilter(Run& run) const {
    run.everyPoint = true;
    for (quint32 tag : run.tags) {
        if (!counts(tag)) {
            run.everyPoint = false;
            break;
        }
    }
    run.passingKeys.clear();
    run.passingIds.clear();
    if (!run.everyPoint) {
        for (std::size_t i = 0; i < run.keys.size(); ++i) {
            if (counts(run.tags[i])) {
                run.passingKeys.push_back(run.keys[i]);
                run.passingIds.push_back(run.ids[i]);
            }
        }
        run.passingKeys.shrink_to_fit();
        run.passingIds.shrink_to_fit();
    }
    const std::vector<quint64>& keys = run.counted();
    run.sumX.assign(keys.size() / kBlock + 1, 0);
    run.sumY.assign(keys.size() / kBlock + 1, 0);
    run.minX = run.minY = ~quint32(0);
    run.maxX = run.maxY = 0;
    quint64 x = 0;
    quint64 y = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i % kBlock == 0) {
            run.sumX[i / kBlock] = x;
            run.sumY[i / kBlock] = y;
        }
        const quint32 px = keyX(keys[i]);
        const quint32 py = keyY(keys[i]);
        x += px;
        y += py;
        run.minX = std::min(run.minX, px);
        run.maxX = std::max(run.maxX, px);
        run.minY = std::min(run.minY, py);
        run.maxY = std::max(run.maxY, py);
    }
    if (keys.size() % kBlock == 0) {
        run.sumX.back() = x;
        run.sumY.back() = y;
    }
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
    Run run;
    run.keys.reserve(keyed.size());
    run.ids.reserve(keyed.size());
    run.tags.reserve(keyed.size());
    for (const Keyed& point : keyed) {
        run.keys.push_back(point.key);
        run.ids.push_back(point.id);
        run.tags.push_back(point.tag);
    }
    m_runs.push_back(std::move(run));
    mergeTail();
    refilter(m_runs.back());
}

// Merges the last run into the one before while the one before is at most twice its size:
// run sizes then fall geometrically, so there are O(log n) runs and every point is merged
// O(log n) times. Runs stop growing at kMaxMergedRun points, so that no single batch holds up
// the window with a merge of millions (a view then searches one run more per million points).
void MapPointIndex::mergeTail() {
    while (m_runs.size() >= 2 &&
           m_runs[m_runs.size() - 2].keys.size() <= 2 * m_runs.back().keys.size() &&
           m_runs[m_runs.size() - 2].keys.size() + m_runs.back().keys.size() <= kMaxMergedRun) {
        Run& a = m_runs[m_runs.size() - 2];
        Run& b = m_runs.back();
        Run merged;
        const std::size_t total = a.keys.size() + b.keys.size();
        merged.keys.reserve(total);
        merged.ids.reserve(total);
        merged.tags.reserve(total);
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < a.keys.size() || j < b.keys.size()) {
            const bool fromA = j == b.keys.size() || (i < a.keys.size() && a.keys[i] <= b.keys[j]);
            const Run& from = fromA ? a : b;
            std::size_t& at = fromA ? i : j;
            merged.keys.push_back(from.keys[at]);
            merged.ids.push_back(from.ids[at]);
            merged.tags.push_back(from.tags[at]);
            ++at;
        }
        m_runs.pop_back();
        m_runs.back() = std::move(merged);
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
            for (quint32 tag : run.tags) {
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
        total += qint64(run.counted().size());
    return total;
}

qint64 MapPointIndex::totalSize() const {
    qint64 total = 0;
    for (const Run& run : m_runs)
        total += qint64(run.keys.size());
    return total;
}

std::optional<MapPointIndex::Bounds> MapPointIndex::bounds() const {
    bool any = false;
    quint32 minX = ~quint32(0), maxX = 0, minY = ~quint32(0), maxY = 0;
    for (const Run& run : m_runs) {
        if (run.counted().empty())
            continue;
        any = true;
        minX = std::min(minX, run.minX);
        maxX = std::max(maxX, run.maxX);
        minY = std::min(minY, run.minY);
        maxY = std::max(maxY, run.maxY);
    }
    if (!any)
        return std::nullopt;
    // y grows southwards; +0.5 puts each edge in the middle of its unit, as a point's own
    // position is.
    return Bounds{latitudeOf(maxY + 0.5), longitudeOf(minX + 0.5), latitudeOf(minY + 0.5),
                  longitudeOf(maxX + 0.5)};
}

std::vector<MapPointIndex::Cluster> MapPointIndex::clusters(const Bounds& view, int zoom,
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
    const int shift = 2 * (32 - level); // the key bits below a cell's own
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
    for (quint64 cy = y0; cy <= y1; ++cy) {
        for (quint64 cx = x0; cx <= x1; ++cx) {
            const quint64 cell = keyOf(quint32(cx), quint32(cy));
            const quint64 first = cell << shift;
            const quint64 end = (cell + 1) << shift; // 0 past the world's last cell
            qint64 count = 0;
            quint64 sumX = 0;
            quint64 sumY = 0;
            qint64 lastId = 0;
            for (const Run& run : m_runs) {
                const std::vector<quint64>& keys = run.counted();
                const auto from = std::lower_bound(keys.begin(), keys.end(), first);
                const auto to = end == 0 ? keys.end() : std::lower_bound(from, keys.end(), end);
                if (from == to)
                    continue;
                const std::size_t i = std::size_t(from - keys.begin());
                const std::size_t j = std::size_t(to - keys.begin());
                count += qint64(j - i);
                const auto [x, y] = run.sums(i, j);
                sumX += x;
                sumY += y;
                lastId = run.countedIds()[i];
            }
            if (count == 0)
                continue;
            if (count > 1 && spreadSingles && count <= kMaxSpread) {
                for (const Run& run : m_runs) {
                    const std::vector<quint64>& keys = run.counted();
                    auto at = std::lower_bound(keys.begin(), keys.end(), first);
                    for (; at != keys.end() && (end == 0 || *at < end); ++at) {
                        const qint64 id = run.countedIds()[std::size_t(at - keys.begin())];
                        found.push_back({positionOf(keyX(*at) + 0.5, keyY(*at) + 0.5), 1, id});
                    }
                }
                continue;
            }
            candidateOfCell.emplace(cell, candidates.size());
            candidates.push_back({double(sumX) / double(count) + 0.5,
                                  double(sumY) / double(count) + 0.5, count,
                                  count == 1 ? lastId : 0});
        }
    }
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
