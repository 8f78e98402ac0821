/*
 * Counts failed requests and groups identical reason texts in the order first seen. summary lists
 * up to kReasonsShown of them, adds a repeat count where a reason occurred more than once, and
 * appends a trailing marker when more reasons exist.
 */
#include "core/RequestFailureTally.h"

#include <QStringList>

namespace {
// More distinct reasons than this only lengthen the status line.
constexpr qsizetype kReasonsShown = 3;
} // namespace

void RequestFailureTally::add(const QString& reason) {
    ++m_count;
    // Reasons are matched by exact text, so two wordings of the same error count separately.
    for (Reason& known : m_reasons) {
        if (known.text == reason) {
            ++known.times;
            return;
        }
    }
    m_reasons.append({reason, 1});
}

void RequestFailureTally::clear() {
    m_reasons.clear();
    m_count = 0;
}

QString RequestFailureTally::summary() const {
    if (m_count == 0)
        return {};
    QStringList parts;
    // For example, reasons A×2, B, C and D give five failures, shown as A with its count, then B
    // and C, then the marker.
    for (qsizetype i = 0; i < m_reasons.size() && i < kReasonsShown; ++i) {
        const Reason& reason = m_reasons.at(i);
        parts << (reason.times > 1 ? QStringLiteral("%1（%2 次）").arg(reason.text).arg(reason.times)
                                   : reason.text);
    }
    if (m_reasons.size() > kReasonsShown)
        parts << QStringLiteral("等");
    return QStringLiteral("有 %1 次请求失败：").arg(m_count) + parts.join(QStringLiteral("；"));
}
