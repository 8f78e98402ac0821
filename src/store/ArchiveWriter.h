#pragma once

#include "records/CollectedRecord.h"

#include <QString>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Writes accepted records into the archive on a thread of its own, so that storing a batch
// never holds up the thread that accepts the next ones. Records are written in the order they
// were submitted; whatever was submitted while a write ran goes into the next transaction.
// A failed write drops its records and every record submitted after them until the failure
// has been taken: none of them is reported as written.
class ArchiveWriter {
public:
    // What happened since the last take: how many of the submitted records, counted from the
    // oldest not yet reported, are now committed, and the reason a write failed, if one did. The records of a failure are not among the written ones.
    struct Outcome {
        std::size_t written = 0;
        std::optional<QString> failure;
    };

    // written is called on the writer thread after each write that committed or failed;
    // it must only hand the news on (post an event), not touch the writer.
    ArchiveWriter(const QString& databaseFile, std::function<void()> written);
    // Writes what is still waiting, then ends the thread.
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    void submit(std::vector<CollectedRecord> records);
    // The outcome so far; with waitForAll, after every submitted record was written or dropped.
    Outcome take(bool waitForAll);

private:
    void run();

    const QString m_databaseFile;
    const std::function<void()> m_written;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<CollectedRecord> m_waiting;
    bool m_writing = false;
    bool m_stopping = false;
    Outcome m_outcome;
    std::thread m_thread; // last: it starts when everything above exists
};
