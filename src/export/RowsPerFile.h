#pragma once

#include <QString>

// Records per file from the text of the dialog's field: trimmed, empty means 30000.
// Anything but a whole number of at least 1 throws ExportError, so no export starts with it.
int parseRowsPerFile(const QString& text);

// The message shown when the records per file are refused.
QString rowsPerFileRefusal();
