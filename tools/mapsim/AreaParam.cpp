/*
 * Parses a rectangle parameter into a SearchArea. It splits on commas or bars, requires exactly
 * four finite numbers, places them by the corner order, and rejects rectangles whose west edge
 * lies past the east edge or whose south edge lies past the north edge.
 */
#include "AreaParam.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

std::optional<SearchArea> parseArea(const QString& text, CornerOrder order) {
    // Commas and bars are interchangeable, so mixed forms such as "1|2,3|4" split the same way.
    static const QRegularExpression separator(u"[,|]"_s);
    const QStringList parts = text.split(separator);
    if (parts.size() != 4)
        return std::nullopt;
    double values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(values[i]))
            return std::nullopt;
    }
    const SearchArea area = order == CornerOrder::LngLat
                                ? SearchArea{values[0], values[1], values[2], values[3]}
                                : SearchArea{values[1], values[0], values[3], values[2]};
    // Equal edges pass, so a rectangle shrunk to a line or a point is accepted.
    if (area.west > area.east || area.south > area.north)
        return std::nullopt;
    return area;
}
