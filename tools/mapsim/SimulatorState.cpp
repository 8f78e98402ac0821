/*
 * Every accessor takes the one mutex, so worker threads never see a half-written value. pause
 * sleeps on the condition variable, and shutDown sets the flag and wakes every sleeper at once.
 */
#include "SimulatorState.h"

#include <utility>

FaultMode SimulatorState::faultMode() const {
    std::lock_guard lock(m_mutex);
    return m_faultMode;
}

void SimulatorState::setFaultMode(FaultMode mode) {
    std::lock_guard lock(m_mutex);
    m_faultMode = mode;
}

std::chrono::milliseconds SimulatorState::slowAnswerDelay() const {
    std::lock_guard lock(m_mutex);
    return m_slowAnswerDelay;
}

void SimulatorState::setSlowAnswerDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(m_mutex);
    m_slowAnswerDelay = delay;
}

void SimulatorState::recordRequest(const QString& pathAndQuery) {
    std::lock_guard lock(m_mutex);
    m_requests.append(pathAndQuery);
}

QStringList SimulatorState::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void SimulatorState::clearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void SimulatorState::delayNextMatching(const QString& match, std::chrono::milliseconds delay) {
    std::lock_guard lock(m_mutex);
    m_delayMatch = match;
    m_delay = delay;
}

std::chrono::milliseconds SimulatorState::takeDelayFor(const QString& pathAndQuery) {
    std::lock_guard lock(m_mutex);
    // An empty match means no hold is pending.
    if (m_delayMatch.isEmpty() || !pathAndQuery.contains(m_delayMatch))
        return std::chrono::milliseconds(0);
    // The match is cleared and the delay reset under the same lock. Of two matching requests
    // arriving together, only one gets the hold.
    m_delayMatch.clear();
    return std::exchange(m_delay, std::chrono::milliseconds(0));
}

void SimulatorState::pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(m_mutex);
    // The predicate makes the wait end at once if shutdown has already begun, and it ignores
    // spurious wake-ups.
    m_wake.wait_for(lock, duration, [this] { return m_shuttingDown; });
}

void SimulatorState::shutDown() {
    {
        std::lock_guard lock(m_mutex);
        m_shuttingDown = true;
    }
    // The flag was set under the lock, so a waiter either sees it before sleeping or is woken
    // here.
    m_wake.notify_all();
}

bool SimulatorState::shuttingDown() const {
    std::lock_guard lock(m_mutex);
    return m_shuttingDown;
}
