#pragma once

#include "export/ExportOptions.h"

#include <QString>

class RecordSource;

// Writes every record of the archive in databaseFile (dwz.db) to targetPath in the chosen
// format, reading the records as the files are written, and reports on stderr what was
// written. False only when reading or writing failed; nothing to export is reported but is no
// failure.
bool exportCollected(const QString& databaseFile, const QString& targetPath,
                     const ExportOptions& options);
// The same from any source of records.
bool exportCollected(RecordSource& records, const QString& targetPath,
                     const ExportOptions& options);
