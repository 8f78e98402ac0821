#pragma once

#include <QtGlobal>

#include <atomic>
#include <exception>

// Thrown by ExportProgress::advance once the user has asked to stop; not a failure to report.
class ExportCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "export cancelled"; }
};

// Shared by the thread that writes an export and the one that shows it: entries done out of a
// total, and the request to stop. Every member may be called from either thread.
class ExportProgress {
public:
    // Begins a stage of total entries, done set to 0.
    void start(qint64 total) {
        m_done = 0;
        m_total = total;
    }
    // Counts entries as written; throws ExportCancelled once cancel() was called.
    void advance(qint64 entries = 1) {
        m_done += entries;
        throwIfCancelled();
    }
    void throwIfCancelled() const {
        if (m_cancelled)
            throw ExportCancelled();
    }
    void cancel() { m_cancelled = true; }
    bool cancelRequested() const { return m_cancelled; }

    qint64 done() const { return m_done; }
    qint64 total() const { return m_total; }

private:
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
    std::atomic<bool> m_cancelled{false};
};
