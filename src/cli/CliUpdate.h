#pragma once

#include <QString>

// --check-update: prints "有新版本 <version>" and the update message, or "已是最新版本"; 0, or 1
// with the reason on stderr when the manifest cannot be fetched or read.
int runUpdateCheckCommand(const QString& manifestUrl);

// --update: one update run of the window's kind for programFolder (empty: the folder of the
// installed program). A folder of a program installed by a package is refused before anything
// is fetched. Every hint and message goes to stderr as a line; the error prompt is
// answered No. 0 when the run ends updated or with nothing to do, 1 otherwise.
int runUpdateCommand(const QString& manifestUrl, const QString& programFolder);
