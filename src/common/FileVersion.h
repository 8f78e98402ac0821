#pragma once

#include <QString>

// "%d.%d.%d.%d" (major, minor, release, build) of a file's version resource; "0.0.0.0" when the
// file has none or cannot be read. The resource is found by its fixed-information signature, so
// this works on Windows executables whatever platform reads them.
QString fileVersionText(const QString& path);
