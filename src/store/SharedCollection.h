#pragma once

#include "records/CollectedRecord.h"
#include "store/Job.h"
#include "store/PgConnection.h"
#include "store/StoredRun.h"

#include <QList>
#include <QString>

#include <optional>

// A collection shared by several machines on one PostgreSQL server: the run request, its jobs
// and the records kept. Every machine takes jobs from the same queue, one at a time, under a
// lease it renews while the job runs; a job whose lease ran out goes back to the queue (a worker
// that died or lost the network), and a job that failed three times is set aside. Records are
// kept once across all machines by the run's de-duplication rule: the whole record's key is
// unique in the table, and the phone rule compares phone keys under locks.
//
// Every change is committed before the call returns; what a call returns is what the server
// committed. Failures raise SharedStoreError (a broken connection as ConnectionLost: the caller
// opens a new collection object and goes on). One thread at a time.
class SharedCollection {
public:
    static constexpr int kAttemptsBeforeSetAside = 3;

    // A job as the queue hands it out: its row and the job itself.
    struct TakenJob {
        qint64 id = 0;
        Job job;
        int attempts = 0; // failures and lost leases before this take
    };
    struct Figures {
        qint64 done = 0;
        qint64 inHand = 0;
        qint64 waiting = 0;
        qint64 setAside = 0;
        qint64 records = 0;
        qint64 workersSeen = 0; // workers that took or renewed a job in the last five minutes
    };
    struct SetAsideJob {
        Job job;
        QString lastError;
    };

    // Connects and brings the tables up to this program's version.
    explicit SharedCollection(const QString& address);

    // Stores the run request and creates its jobs, none taken. The same request again adds
    // nothing (jobs are known by their number in the run); a different one while a request is
    // stored is refused (Conflict). Returns the jobs added.
    int plan(const StoredRun& request, const QList<Job>& jobs);
    // The stored run request without its jobs, when there is one.
    std::optional<StoredRun> request();

    // The next waiting job, taken by this worker until the lease ends; none when no job waits.
    // Jobs whose lease has run out go back to the queue first (or aside, on their third time).
    std::optional<TakenJob> take(const QString& worker, double leaseSeconds);
    // Extends the lease; false when the job is no longer this worker's.
    bool renew(qint64 jobId, const QString& worker, double leaseSeconds);
    // Marks the job done; false when it is no longer this worker's (another may run it again:
    // its records are de-duplicated).
    bool finish(qint64 jobId, const QString& worker);
    // Gives the job back untried, without counting an attempt (the worker stopped, or it has no
    // usable service key left); false when it is no longer this worker's.
    bool release(qint64 jobId, const QString& worker);
    // Gives the job back after a failure, or sets it aside when it has failed three times.
    // Returns true when it was set aside.
    bool fail(qint64 jobId, const QString& worker, const QString& reason);

    // Keeps the records of one page in one transaction; those that match a kept record (or
    // an earlier one of the page) by the de-duplication rule are dropped, as a run drops them.
    // Returns the records kept, in the order given.
    QList<CollectedRecord> keepPage(qint64 jobId, const QString& worker,
                                    const QList<CollectedRecord>& records, bool phoneRule);

    // The records kept up to now: how many, and the last row's id, the end of a reading that
    // leaves out records kept after it began.
    struct Extent {
        qint64 count = 0;
        qint64 lastId = 0;
    };
    Extent extent();
    // Up to pageSize records after row afterId and up to row lastId, oldest first, into page
    // (emptied first); returns the id of the last row read (afterId when none).
    qint64 readPage(qint64 afterId, qint64 lastId, int pageSize, QList<CollectedRecord>& page);

    Figures figures();
    QList<SetAsideJob> setAsideJobs();
    // Every kept record, oldest first.
    QList<CollectedRecord> records();

private:
    PgConnection m_connection;
};
