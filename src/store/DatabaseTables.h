#pragma once

#include <QString>

// The tables every dwz.db has: ditudata (the collected records, with its index) and keywordMeta
// (the job queue table of the file's layout; a run's jobs are kept in the run store's runJob).
// SQLite failures are raised as DbError.
namespace DatabaseTables {

// Creates whichever of the two tables (and the record table's index) is missing.
void create(const QString& databasePath);

} // namespace DatabaseTables
