#include "browser/BrowserFixture.h"

#include "browser/BrowserRuntime.h"
#include "store/DBlite.h"
#include "store/RecordTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

// Schemes must be known before the application object exists, as in the program's main().
const bool runtimePrepared = (BrowserRuntime::prepareBeforeApplication(), true);

} // namespace

QWebEngineProfile* BrowserFixture::profile() {
    static QTemporaryDir storage;
    static QWebEngineProfile* instance = [] {
        auto* created = new QWebEngineProfile(QStringLiteral("dvz-test"), qApp);
        BrowserRuntime::setUp(created, storage.filePath(QStringLiteral("cache")));
        return created;
    }();
    return instance;
}

void BrowserFixture::SetUp() {
    ASSERT_TRUE(runtimePrepared);
    ASSERT_TRUE(m_dir.isValid());
    const QDir working(m_dir.path());
    ASSERT_TRUE(working.mkpath(QStringLiteral("libs")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DVZ_SOURCE_DIR "/resources/jqlite"),
                            working.filePath(QStringLiteral("libs/jqlite"))));
    const QString database = working.filePath(QStringLiteral("dwz.db"));
    DBconn(database).initDB();

    m_settings = std::make_unique<AppSettings>();
    m_core = std::make_unique<MainCore>(
        MainCore::Paths{m_dir.path(), database, working.filePath(QStringLiteral("data"))},
        *m_settings);
    m_primary = std::make_unique<TForm1>(*m_core, profile());
    m_secondary = std::make_unique<TForm9>(*m_core, profile());
    m_core->setBrowsers(m_primary.get(), m_secondary.get());
    // The windows' blank start pages finish loading before a test sets its step.
    QSignalSpy primaryLoaded(m_primary->page(), &QWebEnginePage::loadFinished);
    QSignalSpy secondaryLoaded(m_secondary->page(), &QWebEnginePage::loadFinished);
    ASSERT_TRUE(waitFor([&] { return primaryLoaded.size() > 0 && secondaryLoaded.size() > 0; }));
}

void BrowserFixture::TearDown() {
    m_core->setBrowsers(nullptr, nullptr);
    m_primary.reset();
    m_secondary.reset();
    m_core.reset();
    m_settings.reset();
}

bool BrowserFixture::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

void BrowserFixture::loadHtmlAndWait(HiddenBrowser& browser, const QString& html,
                                     const QUrl& base) {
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
    QObject::disconnect(connection);
    return ok;
}

QString BrowserFixture::cell(int row, int column) const {
    return m_core->records().cell(row, column);
}

int BrowserFixture::recordCount() const {
    return m_core->records().rowCounter();
}
