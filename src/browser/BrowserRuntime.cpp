/*
 * Registers the "local" scheme before the application exists and, for each profile, points cache
 * and storage at a folder and installs one handler for that scheme.
 */
#include "browser/BrowserRuntime.h"

#include "browser/LocalSchemeHandler.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

#include <unistd.h>

namespace BrowserRuntime {

void prepareBeforeApplication() {
    // Chromium refuses to start its sandbox as root.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // An unregistered scheme comes back with an empty name, so calling this twice registers it
    // only once.
    if (QWebEngineUrlScheme::schemeByName(LocalSchemeHandler::schemeName()).name().isEmpty()) {
        QWebEngineUrlScheme scheme(LocalSchemeHandler::schemeName());
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

void setUp(QWebEngineProfile* profile, const QString& cacheFolder) {
    profile->setCachePath(cacheFolder);
    profile->setPersistentStoragePath(cacheFolder);
    // Installs the handler only once per profile. It is parented to the profile, so it lives as
    // long as the profile does.
    if (!profile->urlSchemeHandler(LocalSchemeHandler::schemeName()))
        profile->installUrlSchemeHandler(LocalSchemeHandler::schemeName(),
                                         new LocalSchemeHandler(profile));
}

} // namespace BrowserRuntime
