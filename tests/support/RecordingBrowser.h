/*
 * Implements BrowserSlot by recording instead of loading: addresses and HTML loads go into loads
 * in order, scripts into scripts, and the last event receiver set is kept so a test can call it
 * back.
 */
#pragma once

#include "browser/BrowserSlot.h"

#include <QStringList>

// A browser window stand-in for unit tests: always live, records what drivers ask of it.
class RecordingBrowser : public BrowserSlot {
public:
    bool isLive() const override { return live; }
    void loadAddress(const QString& address) override { loads << address; }
    void loadHtml(const QString& html, const QUrl& base) override {
        // An HTML load is recorded as "html:" plus its base URL, so both kinds of load share one
        // ordered list.
        loads << QStringLiteral("html:") + base.toString();
        lastHtml = html;
    }
    void executeScript(const QString& script) override { scripts << script; }
    void executeScriptInFrame(const QString& frameKey, const QString& script) override {
        // A script for the frame key equal to mainFrame() is recorded bare; any other gets its key
        // and ": " in front.
        scripts << (frameKey == mainFrame() ? script : frameKey + QStringLiteral(": ") + script);
    }
    void setEventReceiver(BrowserEventReceiver* r) override { receiver = r; }

    BrowserEventReceiver* receiver = nullptr;

    bool live = true;
    QStringList loads;
    QStringList scripts;
    QString lastHtml;
};
