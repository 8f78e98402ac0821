#pragma once

#include "core/RunProgress.h"
#include "records/CollectedRecord.h"
#include "sources/SourceId.h"
#include "store/SharedCollection.h"
#include "store/StoredRun.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class CollectorCore;
class SharedStoreError;
struct RunOutcome;

// This machine's part in a collection shared with others on one database server. It takes the
// collection's jobs one at a time under a lease, runs each as a run of the core (the machine's
// own service keys and addresses, the plan's source, filters and de-duplication rule), keeps
// every page the run keeps in the collection in one transaction, renews the lease while the job
// runs, and marks the job done, failed (some request of it failed) or given back (stopped, no
// usable key). It ends when no job waits and none is in hand on another machine, whose lease
// may still run out and bring its job back.
//
// A lost connection pauses the run: pages kept meanwhile wait in order, and the worker connects
// again after 1, 2, 4 … 30 s. Figures count only what the server committed. Main thread only.
class SharedWorker : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString address;
        QString name; // unique among the machines of the collection
        double leaseSeconds = 60;
    };
    enum class Ending {
        AllDone,   // no job waits, none is in hand anywhere
        Stopped,   // stop(): the job in hand went back to the queue
        OutOfKeys, // no service key of this machine can be used any more
        Failed,    // this machine cannot go on (its own database or disk, the collection refused)
    };

    SharedWorker(CollectorCore& core, const Options& options);
    ~SharedWorker() override;

    // Opens the collection and reads its plan into the core. Throws SharedStoreError when the
    // collection cannot be opened or has no plan.
    void start();
    // Takes the first job, from the event loop; after start(), once the plan's source has what
    // it needs (the browser windows of a source that works through pages).
    void work();
    // Stops the run in hand and gives its job back; ends once its pages are kept (or, without
    // a connection, at once: summary() tells what was not kept).
    void stop();

    // The plan's source; known once start() has returned.
    SourceId source() const { return m_source; }
    // The collection's jobs, finished (done or set aside) of all, on every machine; updated as
    // this worker takes and ends jobs.
    RunProgress& collectionProgress() { return m_collectionProgress; }
    const QString& name() const { return m_options.name; }
    // "本机完成 N 个任务，保存到共享采集 M 条数据", with the pages not kept when there are some.
    QString summary() const;
    // A name for this machine's worker: host, process and a random part.
    static QString defaultName();

signals:
    // What the worker does, for the user: a job taken or ended (done, failed, given back, with
    // the records the collection kept from it), the wait for another machine's job, the
    // connection lost and back. The tool prints it, the window shows it in its status line.
    void told(const QString& text);
    void finished(SharedWorker::Ending ending, const QString& reason);

private:
    enum class Phase { Idle, Taking, Running, Concluding, Ended };
    enum class Conclusion { Finish, Fail, Release };
    struct Page {
        qint64 jobId = 0;
        QList<CollectedRecord> records;
    };

    void takeNext();
    void runJob();
    void keepPage(const std::vector<CollectedRecord>& records);
    bool sendPages();
    void renewLease();
    void runEnded(const RunOutcome& outcome);
    void conclude();
    void end(Ending ending, const QString& reason = {});
    void scheduleTake(int milliseconds);
    void showFigures(const SharedCollection::Figures& figures);
    void tellJobEnded(const QString& how);
    // Runs task on the collection; a transient failure pauses the worker and returns false, any
    // other ends it.
    template <typename Task> bool onServer(Task&& task);
    void lose(const SharedStoreError& error);
    void reconnect();

    CollectorCore& m_core;
    Options m_options;
    std::unique_ptr<SharedCollection> m_collection; // null while the connection is lost
    StoredRun m_plan;
    SourceId m_source = SourceId::Amap;
    Phase m_phase = Phase::Idle;
    std::optional<SharedCollection::TakenJob> m_job;
    qint64 m_lastJobId = 0;          // the job concluded last, for its late pages
    bool m_jobLost = false;          // the lease ran out: another machine may run it now
    qint64 m_jobRecords = 0;         // kept from the job in hand
    Conclusion m_conclusion = Conclusion::Finish;
    QString m_failure;               // of the job in hand, for Fail
    std::optional<Ending> m_endAfterConclusion;
    QString m_endReason;
    bool m_stopping = false;
    std::deque<Page> m_pages; // kept by the run, not yet committed in the collection
    qint64 m_recordsKept = 0;
    int m_jobsDone = 0;
    int m_retrySeconds = 1;
    RunProgress m_collectionProgress;
    QTimer m_leaseTimer;
    QTimer m_retryTimer;
    QTimer m_takeTimer;
};
