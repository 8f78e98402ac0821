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
