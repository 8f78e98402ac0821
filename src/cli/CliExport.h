#pragma once

#include "export/ExportOptions.h"

#include <QString>

class RecordArchive;

// Writes every record collected since the archive was last emptied to targetPath in the chosen
// format, reporting on stderr what was written. False only when writing failed; nothing to
// export is reported but is no failure.
bool exportCollected(RecordArchive& archive, const QString& targetPath,
                     const ExportOptions& options);
