#pragma once

#include "records/CollectedRecord.h"
#include "store/Job.h"

#include <QString>

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class SqliteConnection;

// The one writer of a run's data in dwz.db: accepted records, the finished marks of jobs and
// the run's record for a continuation all go through its one connection, on a thread of its
// own, in the order they were handed over. So nobody has to wait for one write before the next
// can be handed over or before dwz.db can be read, and storing a batch never holds up the
// thread that accepts the next records.
//
// Records and marks handed over while a write runs go into the next transaction together: a
// job's finished mark is committed with the records handed over before it, or after them, never
// before. A failed write drops its records and marks and every one handed over after them until
// the failure has been taken: none of them is reported as written.
class RunWriter {
public:
    // What happened since the last take: how many of the handed-over records, counted from the
    // oldest not yet reported, are now committed, and the reason a write failed, if one did.
    // The records of a failure are not among the written ones.
    struct Outcome {
        std::size_t written = 0;
        std::optional<QString> failure;
    };

    // written is called on the writer thread after each write of records or marks that committed
    // or failed; it must only hand the news on (post an event), not touch the writer.
    RunWriter(const QString& databaseFile, std::function<void()> written);
    // Writes what is still waiting, then ends the thread.
    ~RunWriter();
    RunWriter(const RunWriter&) = delete;
    RunWriter& operator=(const RunWriter&) = delete;

    void submit(std::vector<CollectedRecord> records);
    // The job's finished mark, written with or after the records submitted before it.
    void markFinished(int jobNumber);
    // Jobs added to the stored run while it runs, written before any finished mark handed over
    // after them: the quarters of a split area are kept before their area is marked finished.
    void addJobs(std::vector<Job> jobs);
    // Runs task on the writer's connection after everything handed over before it, and waits
    // for it: nothing else is written meanwhile. What task throws is thrown here.
    void perform(const std::function<void(SqliteConnection&)>& task);
    // The outcome so far; with waitForAll, after everything handed over was written or dropped.
    Outcome take(bool waitForAll);
    // Finished marks committed since the last call (the records' outcome stays for take).
    std::size_t takeMarked();

private:
    void run();
    bool hasWork() const {
        return !m_waiting.empty() || !m_marks.empty() || !m_addedJobs.empty();
    }

    const QString m_databaseFile;
    const std::function<void()> m_written;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<CollectedRecord> m_waiting;
    std::vector<int> m_marks;
    std::vector<Job> m_addedJobs;
    const std::function<void(SqliteConnection&)>* m_task = nullptr;
    std::exception_ptr m_taskFailure;
    bool m_writing = false;
    bool m_stopping = false;
    Outcome m_outcome;
    std::size_t m_marked = 0;
    std::thread m_thread; // last: it starts when everything above exists
};
