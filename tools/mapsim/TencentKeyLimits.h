#pragma once

#include "SimReply.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

// The Tencent WebService's limits by key, as the control endpoint sets them: a daily quota
// (counted per key and per day of the simulator's date), a rate of requests within a window,
// a number of "too many requests" answers to give next, and keys the service does not accept.
// A key never set is unlimited.
class TencentKeyLimits {
public:
    struct Limits {
        std::optional<int> quota;                   // answered requests a day
        std::optional<int> rate;                    // requests within the window
        std::chrono::milliseconds window{1000};     // the rate's window
        int busy = 0;                               // next requests answered 120
        bool invalid = false;                       // answered 190
    };

    // Sets the key's limits; what the request does not name stays as it was.
    void update(const QString& key, const std::function<void(Limits&)>& change);
    // The simulator's day (today's date at start); a new day starts every quota afresh.
    void setDate(const QDate& day);
    // The refusal of a request with this key, or nothing when it is answered (and counted).
    std::optional<SimReply> refusal(const QString& key);

private:
    struct KeyState {
        Limits limits;
        QDate day;
        int used = 0;
        std::deque<std::chrono::steady_clock::time_point> recent;
    };

    std::mutex m_mutex;
    QDate m_day = QDate::currentDate();
    QHash<QString, KeyState> m_keys;
};
