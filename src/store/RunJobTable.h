#pragma once

#include "store/Job.h"
#include "store/StoredRun.h"

#include <QList>

#include <optional>
#include <span>

class SqliteConnection;

// The tables of dwz.db that keep the last run for a later continuation: resumeRun (the run's
// source, inputs and filters) and runJob (every job of the run, one column per field, with a
// finished mark). Functions on a connection the caller owns; SQLite failures raise DbError.
namespace RunJobTable {

// Replaces the stored run by this one; jobs are the run's jobs in order, their numbers as
// given, none finished. run.jobCount, finishedCount and unfinished are not read.
void saveRun(SqliteConnection& db, const StoredRun& run, const QList<Job>& jobs);
// Adds jobs to the stored run (the quarters of a split area), none finished.
void addJobs(SqliteConnection& db, std::span<const Job> jobs);
// Marks the jobs with these numbers finished.
void markFinished(SqliteConnection& db, std::span<const int> numbers);
// The stored run when it has jobs that are not finished. Throws ResumeRecordDamaged when its
// city or keyword list, or an unfinished job, does not read; the source number is the caller's
// to check. A run stored by an earlier version (its jobs as "city@@@district@@@keyword" texts in
// resumeJob) reads the same.
std::optional<StoredRun> unfinishedRun(SqliteConnection& db);
// Forgets the stored run.
void discard(SqliteConnection& db);

} // namespace RunJobTable
