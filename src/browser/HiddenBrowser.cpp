/*
 * Drives one never-shown page. The page reports main-frame load ends, and the bridge reports
 * sub-frame load ends, resource answers, failed requests and `app` calls. Each report goes first
 * to the event receiver, then out as a signal. `retirePage` sets a flag that drops resource
 * reports and `app` calls until a later main-frame load ends with a page or an error page. A
 * shared tally, cut back by each new load, counts the scripts still running.
 */
#include "browser/HiddenBrowser.h"

#include "browser/BrowserEventReceiver.h"
#include "browser/PageBridge.h"
#include "browser/SilentPage.h"
#include "net/NetworkErrorText.h"

#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEngineLoadingInfo>

// The `about:blank` load started here is the start page that `waitForStartPage` waits for.
HiddenBrowser::HiddenBrowser(SlotRole role, QWebEngineProfile* profile, QSize clientSize,
                             QObject* parent)
    : QObject(parent), m_role(role), m_page(new SilentPage(profile, this)),
      m_bridge(new PageBridge(m_page)), m_clientSize(clientSize) {
    // The success flag is ignored: a failed main-frame load also counts as a load end and marks
    // the start page as loaded.
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool) {
        m_startPageLoaded = true;
        reportLoadEnd(mainFrame());
    });
    connect(m_bridge, &PageBridge::subFrameLoaded, this, &HiddenBrowser::reportLoadEnd);
    connect(m_bridge, &PageBridge::resourceLoaded, this, [this](const QString& address) {
        if (m_receiver && !m_retired)
            m_receiver->resourceLoaded(m_role, address);
    });
    connect(m_bridge, &PageBridge::requestFailed, this, &HiddenBrowser::reportFailure);
    connect(m_page, &QWebEnginePage::loadingChanged, this, &HiddenBrowser::checkLoad);
    // `pageMessageHandled` is emitted even when the receiver threw, since `receivePageMessage`
    // swallows the exception.
    connect(m_bridge, &PageBridge::messageReceived, this,
            [this](const QString& name, const QStringList& args) {
                if (m_retired)
                    return; // a call of the ended job's page: never handed to the next job
                receivePageMessage(name, args);
                emit pageMessageHandled(name, args);
            });
    m_page->load(QUrl(QStringLiteral("about:blank")));
}

// The page goes first, while this object is still whole: it must not report to a window that
// is half destroyed.
HiddenBrowser::~HiddenBrowser() {
    // Disconnecting before deleting the page keeps its destruction-time signals from reaching this
    // half-destroyed object.
    disconnect(m_page, nullptr, this, nullptr);
    disconnect(m_bridge, nullptr, this, nullptr);
    delete m_page;
    m_page = nullptr;
}

void HiddenBrowser::receivePageMessage(const QString& name, const QStringList& args) {
    if (!m_receiver)
        return;
    // A throwing receiver means a faulty message. It is dropped with no effect.
    try {
        m_receiver->pageMessage(m_role, name, args);
    } catch (...) {
    }
}

// A load that another load or a stop interrupted is no failure.
void HiddenBrowser::checkLoad(const QWebEngineLoadingInfo& info) {
    // Only a started status means loading; any ending status clears the flag.
    m_loading = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
    constexpr int AbortedByTheBrowser = -3;
    // A load that ended with a page or an error page has replaced the retired page; calls
    // that the retired page sent were delivered before it.
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
        (info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
         info.errorCode() != AbortedByTheBrowser))
        m_retired = false;
    // Only a failure that was not aborted by the browser goes on to be reported.
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus ||
        info.errorCode() == AbortedByTheBrowser)
        return;
    if (info.errorDomain() == QWebEngineLoadingInfo::CertificateErrorDomain) {
        // Uses the page's recorded certificate error text when there is one, and otherwise the
        // generic text for the error code.
        const QString why = m_page->lastCertificateError();
        reportFailure({PageFailure::Kind::PageLoad, 0, false, info.url().toString(),
                       why.isEmpty() ? NetworkErrorText::pageLoadFailure(info.errorCode()) : why,
                       true});
        return;
    }
    // An HTTP failure carries its status code and no text. Any other domain carries code 0 and a
    // text. For example, a 404 answer gives code 404 with an empty text.
    const bool httpError = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
    reportFailure({PageFailure::Kind::PageLoad, httpError ? info.errorCode() : 0, false,
                   info.url().toString(),
                   httpError ? QString() : NetworkErrorText::pageLoadFailure(info.errorCode())});
}

void HiddenBrowser::reportFailure(const PageFailure& failure) {
    if (m_receiver)
        m_receiver->pageFailed(m_role, failure);
}

void HiddenBrowser::onFrameLoaded(const QString& frameKey) {
    if (m_receiver)
        m_receiver->frameLoaded(m_role, *this, frameKey);
}

// False only after the destructor has cleared the page.
bool HiddenBrowser::isLive() const {
    return m_page != nullptr;
}

void HiddenBrowser::loadAddress(const QString& address) {
    // Forgetting scripts before loading keeps scripts sent to the old page from holding `isBusy`
    // true.
    forgetRunningScripts();
    m_page->load(QUrl(address));
}

void HiddenBrowser::loadHtml(const QString& html, const QUrl& baseAddress) {
    forgetRunningScripts();
    m_page->setHtml(html, baseAddress);
}

void HiddenBrowser::forgetRunningScripts() {
    // Worked case: two scripts running at generation 0. A load sets generation 1 and running 0. A
    // new script makes running 1. The old callbacks carry generation 0 and change nothing, and the
    // new one brings running back to 0.
    ++m_scripts->generation;
    m_scripts->running = 0;
}

// The script's own value is of no use and may be a large object: the page answers with
// nothing once the script has run.
void HiddenBrowser::executeScript(const QString& script) {
    ++m_scripts->running;
    // Appending `undefined` makes it the script's completion value, so no large result is passed
    // back.
    m_page->runJavaScript(script + QStringLiteral("\n;undefined"),
                          [tally = m_scripts, generation = m_scripts->generation](const QVariant&) {
                              if (tally->generation == generation && tally->running > 0)
                                  --tally->running;
                          });
}

void HiddenBrowser::executeScriptInFrame(const QString& frameKey, const QString& script) {
    // The main frame's key is the empty string that `mainFrame()` returns. Any other key goes to
    // the bridge.
    if (frameKey == mainFrame())
        executeScript(script);
    else
        m_bridge->executeInSubFrame(frameKey, script);
}

// The receiver reacts first, so anything waiting on the signal already sees its effects and the
// start-page flag.
void HiddenBrowser::reportLoadEnd(const QString& frameKey) {
    onFrameLoaded(frameKey);
    emit loadEndHandled(frameKey);
}

// The nested loop quits on any frame's load end or on timeout, and returns the flag as it stands
// then. A sub-frame end before the main frame's therefore gives false.
bool HiddenBrowser::waitForStartPage(int timeoutMs) {
    if (m_startPageLoaded)
        return true;
    QEventLoop loop;
    connect(this, &HiddenBrowser::loadEndHandled, &loop, &QEventLoop::quit);
    // The timer's context is the loop, so the timeout cannot fire after this call has returned.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return m_startPageLoaded;
}

QWebEnginePage* HiddenBrowser::page() const {
    return m_page;
}
