/*
 * Runs one writer thread that owns the RecordArchive. submit appends records to m_waiting under
 * m_mutex and wakes the thread. run swaps out the whole waiting list and appends it with the lock
 * released, then counts the records or keeps the failure in m_outcome. take hands over that
 * outcome and resets it. m_changed wakes both sides: the writer on new records or stopping, and
 * take when a write ends.
 */
#include "store/ArchiveWriter.h"

#include "store/DbError.h"
#include "store/RecordArchive.h"

ArchiveWriter::ArchiveWriter(const QString& databaseFile, std::function<void()> written)
    : m_databaseFile(databaseFile), m_written(std::move(written)), m_thread([this] { run(); }) {}

ArchiveWriter::~ArchiveWriter() {
    {
        const std::lock_guard lock(m_mutex);
        // Set under the lock so run cannot miss it between testing its wait condition and
        // sleeping. run still writes everything waiting before it returns, and join waits for
        // that.
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ArchiveWriter::submit(std::vector<CollectedRecord> records) {
    if (records.empty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (m_outcome.failure)
            return; // follows a failed write: dropped like it, until the failure is taken
        // An empty list takes the submitted vector whole instead of moving each record across.
        if (m_waiting.empty())
            m_waiting = std::move(records);
        else
            m_waiting.insert(m_waiting.end(), std::make_move_iterator(records.begin()),
                             std::make_move_iterator(records.end()));
    }
    m_changed.notify_all();
}

ArchiveWriter::Outcome ArchiveWriter::take(bool waitForAll) {
    std::unique_lock lock(m_mutex);
    if (waitForAll)
        m_changed.wait(lock, [this] { return m_waiting.empty() && !m_writing; });
    // Resetting the outcome also clears the failure, so submit accepts records again after this.
    return std::exchange(m_outcome, {});
}

void ArchiveWriter::run() {
    RecordArchive archive(m_databaseFile); // its connection lives and dies on this thread
    std::vector<CollectedRecord> writing;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_waiting.empty() || m_stopping; });
        if (m_waiting.empty())
            return; // stopping, and everything submitted is written
        // Swapping with the cleared local vector hands its storage back to m_waiting for the next
        // submissions.
        writing.swap(m_waiting);
        m_writing = true;
        lock.unlock();

        std::optional<QString> failure;
        try {
            archive.append(writing);
        } catch (const DbError& error) {
            failure = QString::fromUtf8(error.what());
        }

        lock.lock();
        m_writing = false;
        if (!failure) {
            m_outcome.written += writing.size();
        } else {
            m_outcome.failure = std::move(failure);
            m_waiting.clear(); // submitted after the failed records: never reported as written
        }
        writing.clear();
        m_changed.notify_all();
        if (m_written) {
            // The lock is released for the callback so submit and take are not held up while it
            // runs.
            lock.unlock();
            m_written();
            lock.lock();
        }
    }
}
