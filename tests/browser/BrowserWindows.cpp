/*
 * Builds the two hidden browser windows a test core drives and makes them the core's browsers; the
 * destructor hands the core null again. Both windows share one profile, created on the first call
 * and kept for the whole process, with its cache in a temporary folder. Scheme preparation runs
 * during static initialization, before any application object exists.
 */
#include "browser/BrowserWindows.h"

#include "browser/BrowserRuntime.h"
#include "core/CollectorCore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWebEngineProfile>

namespace {

// Schemes must be known before the application object exists, as in the program's main().
const bool runtimePrepared = (BrowserRuntime::prepareBeforeApplication(), true);

} // namespace

QWebEngineProfile* BrowserWindows::profile() {
    static QTemporaryDir storage;
    static QWebEngineProfile* instance = [] {
        auto* created = new QWebEngineProfile(QStringLiteral("dvz-test"), qApp);
        BrowserRuntime::setUp(created, storage.filePath(QStringLiteral("cache")));
        return created;
    }();
    return instance;
}

BrowserWindows::BrowserWindows(CollectorCore& core) : m_core(core) {
    Q_ASSERT(runtimePrepared);
    m_primary = std::make_unique<PrimaryBrowserWindow>(profile());
    m_secondary = std::make_unique<SecondaryBrowserWindow>(core.scriptFolder(), profile());
    if (!m_primary->waitForStartPage() || !m_secondary->waitForStartPage())
        qWarning("the browser windows' blank start pages did not finish loading");
    m_core.setBrowsers(m_primary.get(), m_secondary.get());
}

BrowserWindows::~BrowserWindows() {
    m_core.setBrowsers(nullptr, nullptr);
}
