#include "browser/BrowserRuntime.h"

#include "browser/LocalSchemeHandler.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

namespace BrowserRuntime {

void prepareBeforeApplication() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (QWebEngineUrlScheme::schemeByName(LocalSchemeHandler::schemeName()).name().isEmpty()) {
        QWebEngineUrlScheme scheme(LocalSchemeHandler::schemeName());
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        scheme.setFlags(QWebEngineUrlScheme::LocalScheme
                        | QWebEngineUrlScheme::LocalAccessAllowed);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

void setUp(QWebEngineProfile* profile, const QString& cacheFolder) {
    profile->setCachePath(cacheFolder);
    profile->setPersistentStoragePath(cacheFolder);
    if (!profile->urlSchemeHandler(LocalSchemeHandler::schemeName()))
        profile->installUrlSchemeHandler(LocalSchemeHandler::schemeName(),
                                         new LocalSchemeHandler(profile));
}

} // namespace BrowserRuntime
