#pragma once

#include <QString>
#include <QtGlobal>

// Replacing the running program with a staged copy once it has ended, then restarting it.

// The Windows batch: thirteen lines joined by CR LF (the last one ends in CR LF too). It waits
// by retrying the delete of the old executable, copies the new one over it, starts it, deletes
// the staged copy and itself.
QString replaceBatchText(const QString& oldExe, const QString& newExe);

// The same for Linux as an sh script: it waits until the process oldPid has ended (at most
// waitTenths tenths of a second), copies, restarts the program from its own folder and deletes
// itself. The staged copy is deleted only after a successful copy; when the program did not end
// in time or the copy failed, the staged copy stays and the marker file
// (replaceFailureMarkerPath) names it, so the next start can say the update was not applied.
// Paths are quoted, so any character in them is safe.
QString replaceShellScriptText(const QString& oldExe, const QString& newExe, qint64 oldPid,
                               int waitTenths = 3000);

// The marker the script leaves beside the program when it could not replace it: the executable's
// path with ".update-failed" as extension, holding the staged program's path.
QString replaceFailureMarkerPath(const QString& oldExe);

// Where the script goes: the executable's path with ".bat" (Windows) or ".sh" as extension.
QString replaceScriptPath(const QString& oldExe);

// Writes the script for this platform beside oldExe (replacing an earlier one) and starts it
// detached. False when it could not be written or started.
bool writeAndStartReplaceScript(const QString& oldExe, const QString& newExe);
