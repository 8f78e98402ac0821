/*
 * Runs every write to dwz.db on one background thread. submit, markFinished and addJobs append to
 * three queues under m_mutex and wake the thread. The thread swaps all three out at once and
 * writes them in one transaction, then adds the counts or the failure to m_outcome for take and
 * takeMarked. perform hands the thread a pointer to a task and blocks until the thread has emptied
 * the queues, run the task and cleared m_task. One condition variable carries every wait in both
 * directions, so each change wakes all waiters.
 */
#include "store/RunWriter.h"

#include "store/DbError.h"
#include "store/RecordArchive.h"
#include "store/RunJobTable.h"
#include "store/SqliteTransaction.h"

RunWriter::RunWriter(const QString& databaseFile, std::function<void()> written)
    : m_databaseFile(databaseFile), m_written(std::move(written)), m_thread([this] { run(); }) {}

RunWriter::~RunWriter() {
    {
        const std::lock_guard lock(m_mutex);
        // run() returns only once no work and no task is left, so what is still queued is written
        // before join returns.
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void RunWriter::submit(std::vector<CollectedRecord> records) {
    if (records.empty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (m_outcome.failure)
            return; // follows a failed write: dropped like it, until the failure is taken
        // An empty queue takes the whole vector by move; otherwise the records are moved onto its
        // end, keeping hand-over order.
        if (m_waiting.empty())
            m_waiting = std::move(records);
        else
            m_waiting.insert(m_waiting.end(), std::make_move_iterator(records.begin()),
                             std::make_move_iterator(records.end()));
    }
    m_changed.notify_all();
}

void RunWriter::markFinished(int jobNumber) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_outcome.failure)
            return;
        m_marks.push_back(jobNumber);
    }
    m_changed.notify_all();
}

void RunWriter::addJobs(std::vector<Job> jobs) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_outcome.failure)
            return;
        m_addedJobs.insert(m_addedJobs.end(), std::make_move_iterator(jobs.begin()),
                           std::make_move_iterator(jobs.end()));
    }
    m_changed.notify_all();
}

void RunWriter::perform(const std::function<void(SqliteConnection&)>& task) {
    std::unique_lock lock(m_mutex);
    // m_task points at the caller's function on this stack frame, so this call must not return
    // before the thread has cleared it.
    m_task = &task;
    m_taskFailure = nullptr;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_task == nullptr; });
    // exchange clears the failure, so a later perform cannot throw it again.
    if (const std::exception_ptr failure = std::exchange(m_taskFailure, nullptr))
        std::rethrow_exception(failure);
}

RunWriter::Outcome RunWriter::take(bool waitForAll) {
    std::unique_lock lock(m_mutex);
    // m_writing is also needed: during a write the queues are already swapped out empty, so
    // without it take could return before that write's counts land.
    if (waitForAll)
        m_changed.wait(lock, [this] { return !hasWork() && !m_writing; });
    // Resetting m_outcome also clears the failure, which lets submit, markFinished and addJobs
    // accept work again.
    return std::exchange(m_outcome, {});
}

std::size_t RunWriter::takeMarked() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_marked, 0);
}

void RunWriter::run() {
    RecordArchive archive(m_databaseFile); // its connection lives and dies on this thread
    std::vector<CollectedRecord> writing;
    std::vector<int> marking;
    std::vector<Job> adding;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return hasWork() || m_task || m_stopping; });
        // When a task and queued work are both present, the work is written first and the loop
        // comes back for the task.
        if (!hasWork() && m_task) {
            // Everything handed over before the task is written: its turn.
            lock.unlock();
            try {
                (*m_task)(archive.connection());
            } catch (...) {
                m_taskFailure = std::current_exception();
            }
            lock.lock();
            m_task = nullptr;
            m_changed.notify_all();
            continue;
        }
        if (!hasWork())
            return; // stopping, and everything handed over is written
        // The locals are empty here because they are cleared after each write, so these swaps
        // leave the member queues empty.
        writing.swap(m_waiting);
        marking.swap(m_marks);
        adding.swap(m_addedJobs);
        // Tells take that a write is under way even though hasWork() is now false.
        m_writing = true;
        lock.unlock();

        std::optional<QString> failure;
        try {
            SqliteConnection& db = archive.connection();
            SqliteTransaction transaction(db);
            // Added jobs go in before finished marks within one transaction, so a split area's
            // quarters are stored before or with its mark.
            archive.insert(writing);
            RunJobTable::addJobs(db, adding);
            RunJobTable::markFinished(db, marking);
            // SQLite ends a transaction on its own after some failed writes; what was in it is
            // gone then and must not be reported as kept.
            if (db.inAutocommit())
                throw DbError(SQLITE_ABORT, "the records were rolled back by the database");
            transaction.commit();
        } catch (const DbError& error) {
            failure = QString::fromUtf8(error.what());
        }

        lock.lock();
        m_writing = false;
        if (!failure) {
            // Counted only after commit, so take never reports records that were rolled back.
            m_outcome.written += writing.size();
            m_marked += marking.size();
        } else {
            m_outcome.failure = std::move(failure);
            m_waiting.clear(); // handed over after the failed write: never reported as written
            m_marks.clear();
            m_addedJobs.clear();
        }
        // Emptied here so the next swap hands empty vectors back to the members.
        writing.clear();
        marking.clear();
        adding.clear();
        m_changed.notify_all();
        if (m_written) {
            // The callback runs without the lock so that it can post its event without blocking
            // the main thread's calls.
            lock.unlock();
            m_written();
            lock.lock();
        }
    }
}
