#pragma once

#include <QMutex>
#include <QObject>

#include <atomic>
#include <functional>
#include <list>
#include <thread>

// Owns the fetch worker threads of one driver. Workers hand records to the main thread with a
// blocking call, so waiting for them keeps the main thread's events flowing; at shutdown the
// abort flag ends their transfers and hand-overs first. No worker outlives its owner.
class FetchWorkers {
public:
    FetchWorkers() = default;
    ~FetchWorkers() { stopAndWait(true); }
    FetchWorkers(const FetchWorkers&) = delete;
    FetchWorkers& operator=(const FetchWorkers&) = delete;

    void start(std::function<void()> work);
    // Waits for every worker; with abort set, running transfers end at their next progress report.
    void stopAndWait(bool abort);
    int running() const { return m_running.load(); }
    // From a worker: runs fn on the thread that owns these workers and waits until it is done.
    void runOnMainThread(std::function<void()> fn);

    const std::atomic<bool>& abortFlag() const { return m_abort; }
    bool aborted() const { return m_abort.load(); }

private:
    void reapFinished();

    QObject m_mainThreadAnchor;
    std::atomic<bool> m_abort{false};
    std::atomic<int> m_running{0};
    QMutex m_mutex;
    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    std::list<Worker> m_workers;
};
