#pragma once

#include "export/ExportOptions.h"

#include <QStringList>

// Names of the files an export writes.
//
// The user's chosen path gets the format's extension when it does not already end with it.
// An export that fits one file keeps exactly that name; one that needs several files numbers
// them all, "_1", "_2", ... before the extension (客户.xlsx -> 客户_1.xlsx, 客户_2.xlsx), so a
// split export never mixes a plain name with numbered ones.
namespace ExportFileNames {

QString withSuffix(const QString& path, ExportFormat format);

// The paths for count entries written at most perFile to a file; none for no entries.
QStringList splitPaths(const QString& targetPath, qsizetype count, qsizetype perFile);

// The files already on disk that an export to targetPath could have written: the plain name and
// its numbered parts ("客户.xlsx", "客户_1.xlsx", ...), sorted by name.
QStringList existingParts(const QString& targetPath);

} // namespace ExportFileNames
