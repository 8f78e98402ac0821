#pragma once

#include "FaultMode.h"

#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>

// What the control endpoints change and report, shared by the server's worker threads.
class SimulatorState {
public:
    explicit SimulatorState(FaultMode initialFault) : m_faultMode(initialFault) {}

    FaultMode faultMode() const;
    void setFaultMode(FaultMode mode);

    void recordRequest(const QString& pathAndQuery);
    QStringList requests() const;
    void clearRequests();

    // How long an answer takes in the "slow" fault mode: longer than a client's read time-out.
    std::chrono::milliseconds slowAnswerDelay() const;
    void setSlowAnswerDelay(std::chrono::milliseconds delay);

    // Holds back the answer to the next service request whose path and query (percent-decoded)
    // contain `match`, by `delay`; one request only. A later call replaces one not yet used.
    void delayNextMatching(const QString& match, std::chrono::milliseconds delay);
    // The hold for this request: the pending one when the request matches it (then used up),
    // else none.
    std::chrono::milliseconds takeDelayFor(const QString& pathAndQuery);

    // Waits for the given time, or less when the simulator is shutting down, so that
    // slow answers never hold up the end of the process.
    void pause(std::chrono::milliseconds duration);
    void shutDown();
    bool shuttingDown() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_shuttingDown = false;
    FaultMode m_faultMode;
    std::chrono::milliseconds m_slowAnswerDelay{15000};
    QStringList m_requests;
    QString m_delayMatch;
    std::chrono::milliseconds m_delay{0};
};
