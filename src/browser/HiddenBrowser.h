#pragma once

#include "sources/BrowserSlot.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

class PageBridge;
class QWebEnginePage;
class QWebEngineProfile;
class SilentPage;

// One hidden browser window: a page that is never shown, its page bridge and its load-end
// reports. A load end is reported for every frame: the main frame's by the page, a sub-frame's
// by the bridge script running in it. Subclasses give the window's own reactions.
class HiddenBrowser : public QObject, public BrowserSlot {
    Q_OBJECT
public:
    HiddenBrowser(QWebEngineProfile* profile, QSize clientSize, QObject* parent = nullptr);
    ~HiddenBrowser() override;

    // Key of the main frame in load-end reports; sub-frames have non-empty keys.
    static QString mainFrame() { return {}; }

    bool isLive() const override;
    void loadAddress(const QString& address) override;
    void loadHtml(const QString& html, const QUrl& baseAddress) override;
    void executeScript(const QString& script) override;

    // Runs the script in the frame with this key (main frame or a sub-frame of the page that
    // is showing); fire and forget.
    void executeScriptInFrame(const QString& frameKey, const QString& script);

    // The window loads "about:blank" when it is created; its load end raises the primary step
    // like any other. A run must not start before it: this runs the event loop until that
    // load has ended (true) or the time is up (false).
    bool waitForStartPage(int timeoutMs = 20000);

    // The browser area of the window; the page itself is never laid out on a screen.
    QSize clientSize() const { return m_clientSize; }
    QWebEnginePage* page() const;

    // A frame of the page finished loading (mainFrame() or a sub-frame key).
    virtual void Chromium1LoadEnd(const QString& frameKey) = 0;
    // A page script called a method of `app`. A faulty message (missing arguments, a failing
    // record intake) has no effect and shows nothing.
    void Chromium1ProcessMessageReceived(const QString& name, const QStringList& args);

signals:
    // After the window reacted to a frame's load end or to a page message (also a faulty one).
    void loadEndHandled(const QString& frameKey);
    void pageMessageHandled(const QString& name, const QStringList& args);

protected:
    // The window's reaction to one page message; may throw on a faulty message.
    virtual void handlePageMessage(const QString& name, const QStringList& args) = 0;

private:
    void reportLoadEnd(const QString& frameKey);

    SilentPage* m_page;
    PageBridge* m_bridge;
    QSize m_clientSize;
    bool m_startPageLoaded = false;
};
