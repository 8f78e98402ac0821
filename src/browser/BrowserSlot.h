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
    // True while a script sent to the page has not finished running: a page script waiting for
    // a synchronous request's answer, for instance. Scripts sent before the last load was asked
    // for no longer count.
    virtual bool isBusy() const { return false; }
    // The page showing belongs to a job that has ended: its `app` calls and answered requests
    // are dropped from now on, until a main-frame load asked for after this call has ended with
    // a page (or an error page), not cut off by another load. Frame load ends still count: the
    // next page's frames may end loading before its main frame does.
    virtual void retirePage() {}
    virtual void loadAddress(const QString& address) = 0;
    virtual void loadHtml(const QString& html, const QUrl& baseAddress) = 0;
    virtual void executeScript(const QString& script) = 0;
    // Runs the script in the frame with this key (main frame or a sub-frame of the page that
    // is showing); fire and forget.
    virtual void executeScriptInFrame(const QString& frameKey, const QString& script) = 0;
    // Where the window reports load ends and page messages; null reports nowhere.
    virtual void setEventReceiver(BrowserEventReceiver* receiver) = 0;
};
