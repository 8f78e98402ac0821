#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

class RunClock;

// The service keys of a run, shared by the fetch workers. Requests take the usable keys in turn
// (round robin), and each key is kept under the service's per-second limit: a key is handed out
// with the moment it may be used, at least one interval after its previous use. A key whose
// daily quota is used up is spent (until midnight, Beijing time); one the service does not
// accept is set aside for the run. Both are skipped from then on.
class TencentKeyRing {
public:
    using Clock = std::chrono::steady_clock;

    // Requests a second that one key may make.
    static constexpr int kRequestsPerSecond = 5;

    struct Lease {
        QString key;
        // When the request may go: the caller waits until then.
        Clock::time_point notBefore;
    };

    // A new run: the keys in their order (blank and repeated ones are dropped), those known to
    // be spent today already marked, the per-key interval at the clock's pace.
    void reset(const QStringList& keys, const QStringList& spentToday, const RunClock& clock);

    // The next usable key in turn; nothing when no key is usable.
    std::optional<Lease> take();
    // Marks the key; true only for the call that marked it (the caller tells the user once).
    bool markSpent(const QString& key);
    bool markInvalid(const QString& key);
    // Why no key is usable: every key spent for today, or none usable at all.
    QString exhaustedReason() const;

    // A key as logs and the status show it: its first and last two characters ("ab…yz"),
    // never the whole key.
    static QString shortName(const QString& key);

private:
    enum class State { Usable, Spent, Invalid };
    struct Entry {
        QString key;
        State state = State::Usable;
        Clock::time_point nextFree;
    };

    bool mark(const QString& key, State state);

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    std::size_t m_next = 0;
    std::chrono::milliseconds m_interval{1000 / kRequestsPerSecond};
};
