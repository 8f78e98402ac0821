#pragma once

#include <QString>

#include <memory>

class CollectorCore;
class QWebEngineProfile;
class PrimaryBrowserWindow;
class SecondaryBrowserWindow;
class QWebEngineView;

// The two hidden browser windows of a command-line run, made known to the core while they
// live. They use a private profile whose cache stays in the run's own folder.
class CliBrowsers {
public:
    CliBrowsers(CollectorCore& core, const QString& cacheFolder);
    ~CliBrowsers();
    CliBrowsers(const CliBrowsers&) = delete;
    CliBrowsers& operator=(const CliBrowsers&) = delete;

private:
    CollectorCore& m_core;
    // Declared before the windows: their pages must go before the profile they use.
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<PrimaryBrowserWindow> m_primary;
    std::unique_ptr<SecondaryBrowserWindow> m_secondary;
    // Views give the pages their window size (see offscreenBrowserView); they go first.
    std::unique_ptr<QWebEngineView> m_primaryView;
    std::unique_ptr<QWebEngineView> m_secondaryView;
};
