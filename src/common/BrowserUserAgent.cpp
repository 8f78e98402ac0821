#include "common/BrowserUserAgent.h"

#include <QCoreApplication>
#include <QWebEngineProfile>

QString systemBrowserUserAgent() {
    // The embedded browser's profile is read only after the application object exists.
    if (!QCoreApplication::instance())
        return {};
    return QWebEngineProfile::defaultProfile()->httpUserAgent();
}
