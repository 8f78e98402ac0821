/*
 * Builds one web profile, the two hidden browser windows on it and their offscreen views, in this
 * order, then hands the windows to the core; the destructor takes them down in reverse.
 */
#include "gui/HiddenBrowsers.h"

#include "browser/BrowserRuntime.h"
#include "browser/PrimaryBrowserWindow.h"
#include "browser/SecondaryBrowserWindow.h"
#include "core/CollectorCore.h"
#include "gui/OffscreenBrowserView.h"

#include <QWebEngineProfile>
#include <QWebEngineView>

HiddenBrowsers::HiddenBrowsers(CollectorCore& core, const QString& profileName,
                               const QString& cacheFolder)
    : m_core(core), m_profile(profileName.isEmpty()
                                  ? std::make_unique<QWebEngineProfile>()
                                  : std::make_unique<QWebEngineProfile>(profileName)) {
    // The runtime is set up on the profile and cache folder before any window is made on that
    // profile.
    BrowserRuntime::setUp(m_profile.get(), cacheFolder);
    m_primary = std::make_unique<PrimaryBrowserWindow>(m_profile.get());
    m_secondary = std::make_unique<SecondaryBrowserWindow>(core.scriptFolder(), m_profile.get());
    // The blank start pages must have loaded before a run: their late load ends would raise the
    // step of the run's first job.
    m_primary->waitForStartPage();
    m_secondary->waitForStartPage();
    m_primaryView = offscreenBrowserView(*m_primary);
    m_secondaryView = offscreenBrowserView(*m_secondary);
    // The core gets the windows only after their start pages have loaded and their views exist.
    m_core.setBrowsers(m_primary.get(), m_secondary.get());
}

HiddenBrowsers::~HiddenBrowsers() {
    // The core lets go of both windows first, so it holds no pointers to them while they are
    // destroyed.
    m_core.setBrowsers(nullptr, nullptr);
    m_secondaryView.reset();
    m_primaryView.reset();
    m_secondary.reset();
    m_primary.reset();
}
