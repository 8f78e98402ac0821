#include "store/RunStore.h"

#include "store/RunJobTable.h"
#include "store/SqliteConnection.h"

#include <QMetaObject>

RunStore::RunStore(const QString& databaseFile)
    : m_writer(std::make_unique<RunWriter>(databaseFile, [this] {
          // Called on the writer's thread: the news is handed on to the main thread.
          QMetaObject::invokeMethod(this, &RunStore::written, Qt::QueuedConnection);
      })) {}

RunStore::~RunStore() {
    m_writer.reset(); // writes what waits before the object that hears about it goes
}

void RunStore::saveRun(const StoredRun& run, const QList<Job>& jobs) {
    m_writer->perform([&](SqliteConnection& db) { RunJobTable::saveRun(db, run, jobs); });
}

std::optional<StoredRun> RunStore::unfinishedRun() {
    std::optional<StoredRun> run;
    m_writer->perform([&](SqliteConnection& db) { run = RunJobTable::unfinishedRun(db); });
    return run;
}

void RunStore::discardRun() {
    m_writer->perform([](SqliteConnection& db) { RunJobTable::discard(db); });
}

void RunStore::clearAll() {
    m_writer->perform([](SqliteConnection& db) {
        for (const QString& table : {QStringLiteral("ditudata"), QStringLiteral("keywordMeta")})
            if (db.tableExists(table))
                db.exec(QStringLiteral("DELETE FROM ") + table);
        RunJobTable::discard(db);
    });
}
