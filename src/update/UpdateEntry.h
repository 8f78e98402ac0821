#pragma once

#include "update/UpdateManifest.h"

// One file that an update run downloads.
struct UpdateEntry {
    bool isDone = false; // downloaded and verified
    ManifestFile file;
    QString fullName;     // the installed file
    QString tempFullName; // the download in Temp/
};
