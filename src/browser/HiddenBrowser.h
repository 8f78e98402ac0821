#pragma once

#include "browser/BrowserSlot.h"
#include "browser/PageFailure.h"
#include "browser/SlotRole.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class PageBridge;
class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class SilentPage;

// One hidden browser window: a page that is never shown, its page bridge and its load-end
// reports. A load end is reported for every frame: the main frame's by the page, a sub-frame's
// by the bridge script running in it. Subclasses give the window's own reactions.
class HiddenBrowser : public QObject, public BrowserSlot {
    Q_OBJECT
public:
    HiddenBrowser(SlotRole role, QWebEngineProfile* profile, QSize clientSize,
                  QObject* parent = nullptr);
    ~HiddenBrowser() override;

    bool isLive() const override;
    bool isLoading() const override { return m_loading; }
    bool isBusy() const override { return m_scripts->running > 0; }
    void retirePage() override { m_retired = true; }
    void loadAddress(const QString& address) override;
    void loadHtml(const QString& html, const QUrl& baseAddress) override;
    void executeScript(const QString& script) override;
    void executeScriptInFrame(const QString& frameKey, const QString& script) override;
    void setEventReceiver(BrowserEventReceiver* receiver) override { m_receiver = receiver; }

    // The window loads "about:blank" when it is created; its load end raises the primary step
    // like any other. A run must not start before it: this runs the event loop until that
    // load has ended (true) or the time is up (false).
    bool waitForStartPage(int timeoutMs = 20000);

    // The browser area of the window; the page itself is never laid out on a screen.
    QSize clientSize() const { return m_clientSize; }
    QWebEnginePage* page() const;

    SlotRole role() const { return m_role; }

    // A frame of the page finished loading (mainFrame() or a sub-frame key): the receiver
    // reacts first, then the window's own reactions follow.
    virtual void onFrameLoaded(const QString& frameKey);
    // A page script called a method of `app`. A faulty message (missing arguments, a failing
    // record intake) has no effect and shows nothing.
    void receivePageMessage(const QString& name, const QStringList& args);

signals:
    // After the window reacted to a frame's load end or to a page message (also a faulty one).
    void loadEndHandled(const QString& frameKey);
    void pageMessageHandled(const QString& name, const QStringList& args);

protected:
    BrowserEventReceiver* receiver() const { return m_receiver; }

private:
    void reportLoadEnd(const QString& frameKey);
    void checkLoad(const QWebEngineLoadingInfo& info);
    void reportFailure(const PageFailure& failure);
    // A new load makes every script sent before it a script of the old page.
    void forgetRunningScripts();

    // Scripts sent and not yet finished; shared with their result callbacks, which may come
    // after the window has gone.
    struct ScriptTally {
        int generation = 0;
        int running = 0;
    };

    SlotRole m_role;
    BrowserEventReceiver* m_receiver = nullptr;
    SilentPage* m_page;
    PageBridge* m_bridge;
    QSize m_clientSize;
    bool m_startPageLoaded = false;
    bool m_loading = false;
    // The page showing belongs to an ended job; what it reports is dropped.
    bool m_retired = false;
    std::shared_ptr<ScriptTally> m_scripts = std::make_shared<ScriptTally>();
};
