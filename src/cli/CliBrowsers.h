#pragma once

#include <QString>

#include <memory>

class MainCore;
class QWebEngineProfile;
class TForm1;
class TForm9;
class QWebEngineView;

// The two hidden browser windows of a command-line run, made known to the core while they
// live. They use a private profile whose cache stays in the run's own folder.
class CliBrowsers {
public:
    CliBrowsers(MainCore& core, const QString& cacheFolder);
    ~CliBrowsers();
    CliBrowsers(const CliBrowsers&) = delete;
    CliBrowsers& operator=(const CliBrowsers&) = delete;

private:
    MainCore& m_core;
    // Declared before the windows: their pages must go before the profile they use.
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<TForm1> m_primary;
    std::unique_ptr<TForm9> m_secondary;
    // Views give the pages their window size (see offscreenBrowserView); they go first.
    std::unique_ptr<QWebEngineView> m_primaryView;
    std::unique_ptr<QWebEngineView> m_secondaryView;
};
