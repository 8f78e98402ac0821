/*
 * Builds a temporary working folder holding libs/jqlite and a fresh dwz.db, then settings, a core
 * on that folder and the browser windows on the core. The helpers block by spinning the event loop
 * through waitUntil, and grid reads flush intake first.
 */
#include "browser/BrowserFixture.h"

#include "browser/EventLoopWait.h"
#include "core/RecordIntake.h"
#include "records/RecordGridModel.h"
#include "store/DatabaseTables.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QWebEnginePage>

void BrowserFixture::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    const QDir working(m_dir.path());
    ASSERT_TRUE(working.mkpath(QStringLiteral("libs")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DVZ_SOURCE_DIR "/resources/jqlite"),
                            working.filePath(QStringLiteral("libs/jqlite"))));
    const QString database = working.filePath(QStringLiteral("dwz.db"));
    DatabaseTables::create(database);

    // Settings come before the core that is handed them, and the core before the windows built on
    // it; TearDown resets them in reverse.
    m_settings = std::make_unique<AppSettings>();
    m_core = std::make_unique<CollectorCore>(
        CollectorCore::Paths{m_dir.path(), database, working.filePath(QStringLiteral("data"))},
        *m_settings);
    m_windows = std::make_unique<BrowserWindows>(*m_core);
}

void BrowserFixture::TearDown() {
    m_windows.reset();
    m_core.reset();
    m_settings.reset();
}

bool BrowserFixture::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    return waitUntil(condition, timeoutMs);
}

void BrowserFixture::loadHtmlAndWait(HiddenBrowser& browser, const QString& html,
                                     const QUrl& base) {
    // The spy is attached before loading starts so that a load that finishes quickly is still
    // caught.
    QSignalSpy loaded(browser.page(), &QWebEnginePage::loadFinished);
    browser.loadHtml(html, base);
    ASSERT_TRUE(loaded.wait(20000));
}

void BrowserFixture::loadAddressAndWait(HiddenBrowser& browser, const QString& address) {
    QSignalSpy loaded(browser.page(), &QWebEnginePage::loadFinished);
    browser.loadAddress(address);
    ASSERT_TRUE(loaded.wait(20000));
}

QVariant BrowserFixture::evaluate(HiddenBrowser& browser, const QString& expression) {
    QVariant result;
    bool done = false;
    // runJavaScript answers asynchronously; the callback only runs while waitFor spins the event
    // loop, and after a time-out result stays an invalid QVariant.
    browser.page()->runJavaScript(expression, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    waitFor([&] { return done; });
    return result;
}

bool BrowserFixture::waitForMessage(HiddenBrowser& browser, const QString& name, int timeoutMs) {
    bool seen = false;
    const auto connection = QObject::connect(
        &browser, &HiddenBrowser::pageMessageHandled,
        [&](const QString& handled, const QStringList&) { seen = seen || handled == name; });
    const bool ok = waitFor([&] { return seen; }, timeoutMs);
    // Disconnecting before the return keeps the lambda, which refers to the local seen, from being
    // called afterwards.
    QObject::disconnect(connection);
    return ok;
}

QString BrowserFixture::cell(int row, int column) const {
    m_core->intake().flush(); // the grid shows what intake has stored
    return m_core->records().cell(row, column);
}

int BrowserFixture::recordCount() {
    m_core->intake().flush();
    return m_core->records().rowCounter();
}
