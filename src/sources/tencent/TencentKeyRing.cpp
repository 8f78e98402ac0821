/*
 * Hands out a run's service keys to the fetch workers in turn, with every key's state and next
 * free moment kept under one mutex. reset fills the ring, take leases the next usable key with the
 * moment it may be used, and markSpent and markInvalid take a key out of the turn for good.
 * exhaustedReason tells which message fits once take finds nothing.
 */
#include "sources/tencent/TencentKeyRing.h"

#include "common/RunClock.h"

#include <algorithm>

void TencentKeyRing::reset(const QStringList& keys, const QStringList& spentToday,
                           const RunClock& clock) {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_next = 0;
    // The base interval is 1000 / 5 = 200 ms, passed through the run clock's span so that the
    // spacing follows the clock's pace.
    m_interval = std::chrono::milliseconds(clock.span(1000 / kRequestsPerSecond));
    for (const QString& text : keys) {
        const QString key = text.trimmed();
        // Repeats are compared after trimming, so " ab" and "ab" count as one key. The first one
        // keeps its place in the order.
        const bool repeated = std::any_of(m_entries.begin(), m_entries.end(),
                                          [&](const Entry& e) { return e.key == key; });
        if (key.isEmpty() || repeated)
            continue;
        m_entries.push_back(
            Entry{key, spentToday.contains(key) ? State::Spent : State::Usable, {}});
    }
}

std::optional<TencentKeyRing::Lease> TencentKeyRing::take() {
    std::lock_guard lock(m_mutex);
    // Makes at most one lap, starting at the cursor. The cursor moves past skipped keys too, so
    // the next call starts after the last key looked at. An empty ring skips the loop and gives
    // nothing.
    for (std::size_t tried = 0; tried < m_entries.size(); ++tried) {
        Entry& entry = m_entries[m_next];
        m_next = (m_next + 1) % m_entries.size();
        if (entry.state != State::Usable)
            continue;
        // With a 200 ms interval, a key free from now+100 ms is leased for now+100 ms and is next
        // free at now+300 ms. An idle key is leased for now.
        const Clock::time_point at = std::max(Clock::now(), entry.nextFree);
        entry.nextFree = at + m_interval;
        return Lease{entry.key, at};
    }
    return std::nullopt;
}

bool TencentKeyRing::markSpent(const QString& key) {
    return mark(key, State::Spent);
}

bool TencentKeyRing::markInvalid(const QString& key) {
    return mark(key, State::Invalid);
}

bool TencentKeyRing::mark(const QString& key, State state) {
    std::lock_guard lock(m_mutex);
    for (Entry& entry : m_entries) {
        // Only a usable key changes state, so a second mark of the same key returns false, and a
        // spent key never becomes invalid.
        if (entry.key != key || entry.state != State::Usable)
            continue;
        entry.state = state;
        return true;
    }
    return false;
}

QString TencentKeyRing::exhaustedReason() const {
    std::lock_guard lock(m_mutex);
    // An empty ring is not all spent, so it gets the other message.
    const bool allSpent =
        !m_entries.empty() && std::all_of(m_entries.begin(), m_entries.end(), [](const Entry& e) {
            return e.state == State::Spent;
        });
    return allSpent ? QStringLiteral("所有密钥今日额度已用完") : QStringLiteral("没有可用的密钥");
}

QString TencentKeyRing::shortName(const QString& key) {
    // A short key would be shown almost whole by its ends.
    if (key.size() < 8)
        return QStringLiteral("…");
    return key.left(2) + QStringLiteral("…") + key.right(2);
}
