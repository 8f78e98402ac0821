#pragma once

#include "browser/PrimaryBrowserWindow.h"
#include "browser/SecondaryBrowserWindow.h"

#include <memory>

class CollectorCore;
class QWebEngineProfile;

// Both hidden browser windows of a core, on the test program's browser profile (set up like
// the program's). They are the core's browsers while they live; their blank start pages have
// finished loading when the constructor returns.
class BrowserWindows {
public:
    explicit BrowserWindows(CollectorCore& core);
    ~BrowserWindows();
    BrowserWindows(const BrowserWindows&) = delete;
    BrowserWindows& operator=(const BrowserWindows&) = delete;

    PrimaryBrowserWindow& primary() { return *m_primary; }
    SecondaryBrowserWindow& secondary() { return *m_secondary; }

    static QWebEngineProfile* profile();

private:
    CollectorCore& m_core;
    std::unique_ptr<PrimaryBrowserWindow> m_primary;
    std::unique_ptr<SecondaryBrowserWindow> m_secondary;
};
