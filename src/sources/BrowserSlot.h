#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// What a driver needs from one hidden browser window: load pages and run scripts in the
// main frame. Scripts are fire-and-forget; their effects come back through the page bridge.
class BrowserSlot {
public:
    virtual ~BrowserSlot() = default;

    // True while the window's browser exists and can load pages.
    virtual bool isLive() const = 0;
    virtual void loadAddress(const QString& address) = 0;
    virtual void loadHtml(const QString& html, const QUrl& baseAddress) = 0;
    virtual void executeScript(const QString& script) = 0;
};
