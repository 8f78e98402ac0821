#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The local database dwz.db: the job queue of a run (keywordMeta) and the record table
// (ditudata). Every operation opens its own connection and closes it before returning, also when
// it fails; SQLite failures are raised as DbError.
class JobQueueDb {
public:
    explicit JobQueueDb(const QString& databasePath);

    const QString& databasePath() const { return m_path; }

    // Creates whichever of the two tables (and the record table's index) is missing.
    void createTables();
    // Queues the job texts in list order, tagged with the source number. Stops at the first
    // failing insert: the entries before it stay queued, the error is raised.
    void queueJobs(int sourceNumber, QStringList jobTexts);
    // Empties the job queue.
    void clearQueue();
    // Takes the oldest queued job: {job text, source number}; {"0"} when nothing is queued; no
    // result when the row could not be marked as taken.
    std::optional<QStringList> peekJob();
    // peekJob with retries while it has no result; only a taken job (two entries) is
    // returned.
    std::optional<QStringList> takeJob();
    // Empties both tables; row ids keep rising afterwards.
    void clearAll();

private:
    QString m_path;
};
