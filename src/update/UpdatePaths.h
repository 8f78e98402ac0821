#pragma once

#include <QString>

// Where a manifest entry is installed and staged. programFolder and tempFolder end in "/".
// Backslashes in manifest paths are folder separators on every platform.

// True when the entry's installed name stays inside the program folder and its staged name
// inside the staging folder, whatever the folders: no ".." in its paths leads out of them.
bool staysInsideFolders(const QString& installPath, const QString& fileName,
                        const QString& downLoadUrl);

// InstallPath "" or "." means the program folder; a leading "." is dropped (".\sub" gives the
// folder of "sub" through a doubled separator, which the file system accepts).
QString installedFullName(const QString& programFolder, const QString& installPath,
                          const QString& fileName);

// The staged download: tempFolder + fileName with its extension replaced by the download
// address's extension (the text from the last dot after the last slash, backslash or colon).
QString stagedFullName(const QString& tempFolder, const QString& fileName,
                       const QString& downLoadUrl);

// True when a program path of the start-up list, taken relative to the program folder, stays
// inside it.
bool staysInsideProgramFolder(const QString& relativePath);

// Beside a partial download: what named the server's version of the file when the download
// began (ETag or Last-Modified), so that a later run resumes only the same version.
QString resumeValidatorPath(const QString& stagedFullName);
