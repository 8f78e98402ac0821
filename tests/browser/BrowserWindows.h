#pragma once

#include "browser/Unit1.h"
#include "browser/Unit9.h"

#include <memory>

class MainCore;
class QWebEngineProfile;

// Both hidden browser windows of a core, on the test program's browser profile (set up like
// the program's). They are the core's browsers while they live; their blank start pages have
// finished loading when the constructor returns.
class BrowserWindows {
public:
    explicit BrowserWindows(MainCore& core);
    ~BrowserWindows();
    BrowserWindows(const BrowserWindows&) = delete;
    BrowserWindows& operator=(const BrowserWindows&) = delete;

    TForm1& primary() { return *m_primary; }
    TForm9& secondary() { return *m_secondary; }

    static QWebEngineProfile* profile();

private:
    MainCore& m_core;
    std::unique_ptr<TForm1> m_primary;
    std::unique_ptr<TForm9> m_secondary;
};
