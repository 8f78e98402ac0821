#pragma once

#include <QString>

// The user agent of the system's web browser control: the embedded browser's default profile.
// Empty when no application object exists yet.
QString systemBrowserUserAgent();
