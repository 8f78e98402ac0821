#pragma once

#include <QString>

#include <atomic>

class ServiceHosts;

// What the update check found in the published manifest.
struct UpdateCheckResult {
    bool fetched = false; // the manifest was fetched and read as XML
    QString error;        // why not, when not
    QString appVersion;
    QString updateMsg;
    bool newer = false; // appVersion names a later version than the running program
};

// Fetches the manifest with the update check's request profile (20000 ms read time-out,
// redirects followed) and compares its "AppVersion" with currentVersion. abortFlag, when given,
// ends a running fetch as soon as it turns true.
UpdateCheckResult checkForUpdate(const QString& manifestUrl, const QString& currentVersion,
                                 const std::atomic<bool>* abortFlag = nullptr);

// The manifest address: the "update" base address and the fixed manifest path.
QString updateManifestUrl(const ServiceHosts& hosts);

// Only the main edition looks for updates at start.
bool editionChecksForUpdates();
