#pragma once

#include "store/StoredRun.h"

#include <QString>
#include <QStringList>

#include <optional>

// The last run's resume record in dwz.db, beside the job queue and in tables of its own
// (resumeRun: the run's inputs; resumeJob: every job of the run with a finished mark). The job
// queue keeps only what is still to be taken; this keeps what a run that was cut off needs to
// go on: jobs taken but not finished run again. Every operation opens its own connection;
// SQLite failures are raised as DbError.
class ResumeStore {
public:
    explicit ResumeStore(const QString& databasePath) : m_path(databasePath) {}

    // Replaces the stored run by this one; jobTexts are the run's jobs in order, numbered from
    // 0, none finished. run.jobCount, finishedCount and unfinished are not read.
    void saveRun(const StoredRun& run, const QStringList& jobTexts);
    // Marks the job with this number finished.
    void markFinished(int number);
    // The stored run when it has jobs that are not finished. Throws ResumeRecordDamaged when its
    // city or keyword list, or an unfinished job's text, does not read; the source number is the
    // caller's to check.
    std::optional<StoredRun> unfinishedRun();
    // Forgets the stored run.
    void discard();

private:
    QString m_path;
};
