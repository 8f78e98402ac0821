#pragma once

#include "records/CollectedRecord.h"
#include "store/Job.h"
#include "store/RunWriter.h"
#include "store/StoredRun.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// A run's data in dwz.db: its records (ditudata), its record for a continuation (resumeRun,
// runJob) and the emptying of both. Every write goes through one RunWriter in the order it was
// handed over, so no caller has to wait for earlier writes before it hands over the next or
// reads: records and finished marks are written in the background; what a caller has to know
// the end of (saving the run, forgetting it, clearing everything, reading the stored run)
// waits for the writes before it and raises what failed (DbError, ResumeRecordDamaged).
//
// A kill of the program loses what was handed over and not yet committed: the records of the
// write under way and those handed over since, and the finished marks among them, whose jobs
// then run again when the run is continued. Main thread only.
class RunStore : public QObject {
    Q_OBJECT
public:
    explicit RunStore(const QString& databaseFile);
    ~RunStore() override;

    void appendRecords(std::vector<CollectedRecord> records) { m_writer->submit(std::move(records)); }
    void markFinished(int jobNumber) { m_writer->markFinished(jobNumber); }
    // Jobs that join the stored run while it runs; kept before marks handed over after them.
    void addJobs(std::vector<Job> jobs) { m_writer->addJobs(std::move(jobs)); }
    // Records committed since the last take, or the failure of a write; with waitForAll, once
    // everything handed over is written.
    RunWriter::Outcome take(bool waitForAll) { return m_writer->take(waitForAll); }
    // Finished marks committed since the last call.
    std::size_t takeFinishedMarks() { return m_writer->takeMarked(); }

    // Replaces the stored run by this one, with these jobs none finished.
    void saveRun(const StoredRun& run, const QList<Job>& jobs);
    // The stored run when some of its jobs are not finished.
    std::optional<StoredRun> unfinishedRun();
    // Forgets the stored run; the records stay.
    void discardRun();
    // Deletes every record, the job queue and the stored run; row ids keep rising.
    void clearAll();

signals:
    // A write of records or marks has committed or failed: take() tells which.
    void written();

private:
    std::unique_ptr<RunWriter> m_writer;
};
