#pragma once

#include <QString>

#include <memory>

class CollectorCore;
class QWebEngineProfile;
class PrimaryBrowserWindow;
class SecondaryBrowserWindow;
class QWebEngineView;

// The two hidden browser windows of the sources that work through pages, made known to the core
// while they live. They start the browser's processes, so they are made only when a run of such
// a source starts. A named profile keeps its data on disk, its cache in cacheFolder; without a
// name the profile keeps nothing but that cache.
class HiddenBrowsers {
public:
    HiddenBrowsers(CollectorCore& core, const QString& profileName, const QString& cacheFolder);
    ~HiddenBrowsers();
    HiddenBrowsers(const HiddenBrowsers&) = delete;
    HiddenBrowsers& operator=(const HiddenBrowsers&) = delete;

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
