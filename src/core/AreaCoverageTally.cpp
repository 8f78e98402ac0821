#include "core/AreaCoverageTally.h"

QString AreaCoverageTally::summary() const {
    if (m_searched == 0)
        return {};
    QString text = QStringLiteral("搜索了 %1 个区域，细分 %2 个").arg(m_searched).arg(m_split);
    if (m_atCap > 0)
        text += QStringLiteral("，%1 个区域达到上限，可能不完整").arg(m_atCap);
    return text;
}
