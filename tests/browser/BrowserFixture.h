#pragma once

#include "browser/BrowserWindows.h"
#include "core/CollectorCore.h"
#include "settings/AppSettings.h"
#include "sources/ActiveSource.h"

#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A core with both hidden browser windows on a temporary working folder that holds dwz.db
// and the script library. The windows' start pages have finished loading when a test begins.
class BrowserFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CollectorCore& core() { return *m_core; }
    JobSlot& primarySlot() { return m_core->slot(SlotRole::Primary); }
    JobSlot& secondarySlot() { return m_core->slot(SlotRole::Secondary); }
    PageMessageRules& pageRules() { return m_core->source().pageRules(); }
    void selectSource(SourceId id) { m_core->source().select(id); }
    PrimaryBrowserWindow& primary() { return m_windows->primary(); }
    SecondaryBrowserWindow& secondary() { return m_windows->secondary(); }
    QString workingFolder() const { return m_dir.path(); }

    // Runs the event loop until the condition holds; false after the time-out.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000);
    // Loads the page text and waits for the main frame's load end.
    static void loadHtmlAndWait(HiddenBrowser& browser, const QString& html,
                                const QUrl& base = QUrl(QStringLiteral("http://page.test/")));
    static void loadAddressAndWait(HiddenBrowser& browser, const QString& address);
    // The value of a script expression in the window's main frame.
    static QVariant evaluate(HiddenBrowser& browser, const QString& expression);
    // Waits until a page message of this name has been handled by the window.
    static bool waitForMessage(HiddenBrowser& browser, const QString& name, int timeoutMs = 20000);

    // Grid texts of the collected records: title and city/keyword columns by row number.
    QString cell(int row, int column) const;
    // Records kept so far (a batch still waiting for its commit is committed first).
    int recordCount();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<CollectorCore> m_core;
    std::unique_ptr<BrowserWindows> m_windows;
};
