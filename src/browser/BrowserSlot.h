#pragma once

#include <QString>
#include <QUrl>

class BrowserEventReceiver;

// What a driver needs from one hidden browser window: load pages and run scripts in its
// frames. Scripts are fire-and-forget; their effects come back through the page bridge to
// the window's event receiver.
class BrowserSlot {
public:
    virtual ~BrowserSlot() = default;

    // Key of the main frame in load-end reports; sub-frames have non-empty keys.
    static QString mainFrame() { return {}; }

    // True while the window's browser exists and can load pages.
    virtual bool isLive() const = 0;
    // True while a page load of the main frame has started and not ended.
    virtual bool isLoading() const { return false; }
    virtual void loadAddress(const QString& address) = 0;
    virtual void loadHtml(const QString& html, const QUrl& baseAddress) = 0;
    virtual void executeScript(const QString& script) = 0;
    // Runs the script in the frame with this key (main frame or a sub-frame of the page that
    // is showing); fire and forget.
    virtual void executeScriptInFrame(const QString& frameKey, const QString& script) = 0;
    // Where the window reports load ends and page messages; null reports nowhere.
    virtual void setEventReceiver(BrowserEventReceiver* receiver) = 0;
};
