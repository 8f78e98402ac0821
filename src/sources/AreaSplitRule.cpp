#include "sources/AreaSplitRule.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kMetresPerDegree = 111320.0;

// The longer side of the area in metres; a degree of longitude shrinks with the latitude.
double longerSideMetres(const SearchArea& area) {
    const double midLat = (area.south + area.north) / 2 * std::numbers::pi / 180;
    const double width = area.width() * kMetresPerDegree * std::cos(midLat);
    const double height = area.height() * kMetresPerDegree;
    return std::max(width, height);
}
} // namespace

bool AreaSplitRule::canSplit(const SearchArea& area) const {
    return longerSideMetres(area) / 2 >= m_limits.smallestSideMetres;
}

AreaSplitRule::Next AreaSplitRule::afterPage(const SearchArea& area, int page, int pointsOnPage,
                                             std::optional<qint64> count) const {
    const qint64 reached = qint64(page) * m_limits.pageSize;
    const bool shortPage = pointsOnPage < m_limits.pageSize;
    if (count) {
        if (*count < m_limits.splitAt)
            return shortPage || reached >= *count ? Next::Done : Next::NextPage;
        if (page == 1 && canSplit(area))
            return Next::Split;
        return shortPage || reached >= std::min<qint64>(*count, m_limits.maxPoints)
                   ? Next::DoneAtCap
                   : Next::NextPage;
    }
    if (shortPage)
        return Next::Done;
    if (reached < m_limits.maxPoints)
        return Next::NextPage;
    return canSplit(area) ? Next::Split : Next::DoneAtCap;
}
