/*
 * Turns the tally's counters into the run's Chinese summary line, and formats one capped area's
 * query, rectangle and count as a log line.
 */
#include "core/AreaCoverageTally.h"

QString AreaCoverageTally::summary() const {
    if (m_searched == 0)
        return {};
    QString text = QStringLiteral("搜索了 %1 个区域，细分 %2 个").arg(m_searched).arg(m_split);
    if (!m_capped.isEmpty())
        text += QStringLiteral("，%1 个区域达到上限，可能不完整").arg(m_capped.size());
    return text;
}

QString AreaCoverageTally::describe(const CappedArea& capped) {
    const SearchArea& area = capped.area;
    // Coordinates print in fixed point with five decimals, in west, south, east, north order.
    return QStringLiteral("区域达到上限：%1（%2,%3 - %4,%5），共 %6 个")
        .arg(capped.query)
        .arg(area.west, 0, 'f', 5)
        .arg(area.south, 0, 'f', 5)
        .arg(area.east, 0, 'f', 5)
        .arg(area.north, 0, 'f', 5)
        .arg(capped.count);
}
