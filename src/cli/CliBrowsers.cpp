#include "cli/CliBrowsers.h"

#include "browser/BrowserRuntime.h"
#include "browser/Unit1.h"
#include "browser/Unit9.h"
#include "shell/MainCore.h"
#include "shell/OffscreenBrowserView.h"

#include <QWebEngineProfile>
#include <QWebEngineView>

CliBrowsers::CliBrowsers(MainCore& core, const QString& cacheFolder)
    : m_core(core), m_profile(std::make_unique<QWebEngineProfile>()) {
    BrowserRuntime::setUp(m_profile.get(), cacheFolder);
    m_primary = std::make_unique<TForm1>(core, m_profile.get());
    m_secondary = std::make_unique<TForm9>(core, m_profile.get());
    // The blank start pages must have loaded before a run: their late load ends would raise the
    // step of the run's first job.
    m_primary->waitForStartPage();
    m_secondary->waitForStartPage();
    m_primaryView = offscreenBrowserView(*m_primary);
    m_secondaryView = offscreenBrowserView(*m_secondary);
    m_core.setBrowsers(m_primary.get(), m_secondary.get());
}

CliBrowsers::~CliBrowsers() {
    m_core.setBrowsers(nullptr, nullptr);
    m_secondaryView.reset();
    m_primaryView.reset();
    m_secondary.reset();
    m_primary.reset();
}
