#pragma once

#include <QString>

// Running processes by executable name, for the updater's kill list. A process matches when the
// file name of its executable, or its whole recorded executable path, equals exeName without
// regard to case. The calling process itself never matches: ending the updater in the middle of
// its own run would leave the update half done. A non-empty insideFolder narrows the match to
// processes whose executable lies in that folder or below it: a program of the same name
// elsewhere on the machine is none of the updater's business.
bool isTaskRunning(const QString& exeName, const QString& insideFolder = {});
// Asks every matching process to end and forces the ones still running after a short grace.
void killTask(const QString& exeName, const QString& insideFolder = {});
// True while the process with this id runs (an ended process not yet reaped counts as ended).
bool isProcessRunning(qint64 pid);
