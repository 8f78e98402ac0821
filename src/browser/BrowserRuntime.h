#pragma once

#include <QString>

class QWebEngineProfile;

// Browser-wide set-up of the program, in two halves around the creation of the application
// object.
namespace BrowserRuntime {

// Before the application object exists: the sandbox switch for root, shared GL contexts and the
// "local" scheme (schemes cannot be registered later).
void prepareBeforeApplication();

// After the application object exists: the profile keeps its cache and storage in
// cacheFolder, and the "local" scheme is served from the local file system.
void setUp(QWebEngineProfile* profile, const QString& cacheFolder);

} // namespace BrowserRuntime
