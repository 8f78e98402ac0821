#include "sources/AreaSplitRule.h"

#include <algorithm>

bool AreaSplitRule::canSplit(const SearchArea& area) const {
    return std::max(area.widthMetres(), area.heightMetres()) / 2 >= m_limits.smallestSideMetres;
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
        // The smallest area is paged as far as the service goes. Only a count past the cap, or
        // pages full up to the cap (the count may be short of the truth near it), can have left
        // places out; a count within the cap paged to its end is complete.
        if (!shortPage && reached < std::min<qint64>(*count, m_limits.maxPoints))
            return Next::NextPage;
        const bool cutOff =
            *count > m_limits.maxPoints || (!shortPage && reached >= m_limits.maxPoints);
        return cutOff ? Next::DoneAtCap : Next::Done;
    }
    if (shortPage)
        return Next::Done;
    if (reached < m_limits.maxPoints)
        return Next::NextPage;
    return canSplit(area) ? Next::Split : Next::DoneAtCap;
}
