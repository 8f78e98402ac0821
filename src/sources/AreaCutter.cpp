#include "sources/AreaCutter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// Sample points a piece needs at least for its share of the count to mean something.
constexpr int kSamplePerPiece = 5;

double onRequestGrid(double degrees) {
    return std::round(degrees * 1e6) / 1e6;
}

enum class Axis { Lng, Lat };

double along(const QPointF& p, Axis axis) {
    return axis == Axis::Lng ? p.x() : p.y();
}

// Where a cut across `axis` may go: far enough from both ends for the smallest side.
struct Span {
    double low;
    double high;
    bool cuttable() const { return low < high; }
};

Span cuttableSpan(const SearchArea& area, Axis axis, double smallestMetres) {
    const double lengthMetres = axis == Axis::Lng ? area.widthMetres() : area.heightMetres();
    const double lo = axis == Axis::Lng ? area.west : area.south;
    const double hi = axis == Axis::Lng ? area.east : area.north;
    if (lengthMetres <= 0 || lengthMetres < 2 * smallestMetres)
        return {1, 0};
    const double margin = (hi - lo) * smallestMetres / lengthMetres;
    return {onRequestGrid(lo + margin), onRequestGrid(hi - margin)};
}

// The cut nearest the sample's quantile `share` that does not go through a run of equal
// values (places at one coordinate stay on one side), inside the span; nothing when the
// sample has no two distinct values there.
std::optional<double> quantileCut(const QList<QPointF>& sample, Axis axis, double share,
                                  const Span& span) {
    QList<double> values;
    for (const QPointF& p : sample)
        values.append(along(p, axis));
    std::ranges::sort(values);
    const qsizetype n = values.size();
    if (n < 2)
        return std::nullopt;
    const qsizetype target = std::clamp<qsizetype>(std::llround(double(n) * share), 1, n - 1);
    for (qsizetype offset = 0; offset < n; ++offset) {
        for (const qsizetype i : {target - offset, target + offset}) {
            if (i < 1 || i > n - 1 || values[i - 1] == values[i])
                continue;
            return std::clamp(onRequestGrid((values[i - 1] + values[i]) / 2), span.low, span.high);
        }
    }
    return std::nullopt;
}

double spreadMetres(const QList<QPointF>& sample, Axis axis, const SearchArea& area) {
    if (sample.isEmpty())
        return 0;
    const auto [low, high] = std::ranges::minmax(sample, {}, [axis](const QPointF& p) {
        return along(p, axis);
    });
    const double degrees = along(high, axis) - along(low, axis);
    return axis == Axis::Lng ? degrees * area.widthMetres() / std::max(area.width(), 1e-12)
                             : degrees * SearchArea::kMetresPerDegree;
}

} // namespace

QList<SearchArea> AreaCutter::pieces(const SearchArea& area, qint64 count,
                                     const QList<QPointF>& sample) const {
    QList<QPointF> inside;
    for (const QPointF& p : sample)
        if (area.contains(p.x(), p.y()))
            inside.append(p);
    const qsizetype placeable = inside.size() / kSamplePerPiece;
    if (m_limits.pieceTarget <= 0 || placeable < 2) {
        const auto quarters = area.quarters();
        return QList<SearchArea>(quarters.begin(), quarters.end());
    }
    const qint64 wanted = (count + m_limits.pieceTarget - 1) / m_limits.pieceTarget;
    QList<SearchArea> out;
    cut(area, std::move(inside), int(std::clamp<qint64>(wanted, 2, placeable)), out);
    return out;
}

void AreaCutter::cut(const SearchArea& area, QList<QPointF> sample, int pieces,
                     QList<SearchArea>& out) const {
    if (pieces < 2)
        return out.append(area);
    // The side where the sample spreads most first; a side too short to cut is skipped.
    std::array<Axis, 2> axes{Axis::Lng, Axis::Lat};
    if (spreadMetres(sample, Axis::Lat, area) > spreadMetres(sample, Axis::Lng, area))
        std::swap(axes[0], axes[1]);
    const int firstPieces = pieces / 2;
    for (const Axis axis : axes) {
        const Span span = cuttableSpan(area, axis, m_limits.smallestSideMetres);
        if (!span.cuttable())
            continue;
        const double at =
            quantileCut(sample, axis, double(firstPieces) / pieces, span)
                .value_or(onRequestGrid((span.low + span.high) / 2));
        SearchArea low = area, high = area;
        (axis == Axis::Lng ? low.east : low.north) = at;
        (axis == Axis::Lng ? high.west : high.south) = at;
        QList<QPointF> lowSample, highSample;
        for (const QPointF& p : sample) {
            if (along(p, axis) <= at)
                lowSample.append(p);
            if (along(p, axis) >= at)
                highSample.append(p);
        }
        // The pieces follow the sample: a side that got more of it gets more pieces.
        const qsizetype total = lowSample.size() + highSample.size();
        const int lowPieces =
            total == 0 ? firstPieces
                       : std::clamp(int(std::lround(double(pieces) * double(lowSample.size()) /
                                                    double(total))),
                                    1, pieces - 1);
        cut(low, std::move(lowSample), lowPieces, out);
        cut(high, std::move(highSample), pieces - lowPieces, out);
        return;
    }
    out.append(area); // too small to cut on either side
}
