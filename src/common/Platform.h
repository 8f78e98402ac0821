#pragma once

#include <QString>
#include <QtGlobal>

// The folder for per-user data: APPDATA when it names an existing folder, otherwise the
// per-user data location (~/.local/share); always followed by "/DozeveVaza".
QString determineDataFolder();

// A monotonic millisecond clock; only differences between two readings mean anything.
qint64 tickCount();

// The folder that holds the running executable, without a trailing separator.
QString executableFolder();
