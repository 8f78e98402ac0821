#pragma once

#include <QString>

// Unpacks every member of a zip archive into a folder, keeping the archive's inner folders and
// replacing existing files. The whole archive is refused, before anything is written, when a
// member's name is absolute, carries a drive or UNC prefix, or climbs out with ".." (with
// either slash). False and *error (a reason in Chinese) on a refusal, on a file that is not a
// zip archive and on a write failure.
bool extractZipArchive(const QString& archivePath, const QString& targetFolder, QString* error);

// True when the member name stays inside the folder it is unpacked into.
bool isSafeArchiveMemberName(const QString& name);
