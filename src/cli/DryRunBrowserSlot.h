#pragma once

#include "browser/BrowserSlot.h"

// Stands in for the browser windows in a dry run: it counts as live, so run control picks the
// source exactly as in a real run, but it loads nothing and so touches no network.
class DryRunBrowserSlot : public BrowserSlot {
public:
    bool isLive() const override { return true; }
    void loadAddress(const QString&) override {}
    void loadHtml(const QString&, const QUrl&) override {}
    void executeScript(const QString&) override {}
    void executeScriptInFrame(const QString&, const QString&) override {}
    void setEventReceiver(BrowserEventReceiver*) override {}
};
