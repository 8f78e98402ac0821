#include "sources/BrowserScriptedDriver.h"

#include "browser/BrowserSlot.h"
#include "browser/ScriptLibrary.h"
#include "browser/ScriptText.h"
#include "common/Platform.h"
#include "common/RunClock.h"
#include "sources/DriverContext.h"

#include <stdexcept>

BrowserSlot& BrowserScriptedDriver::primaryBrowser() {
    BrowserSlot* browser = m_context.browser(SlotRole::Primary);
    if (!browser)
        throw std::runtime_error("the primary browser window is missing");
    return *browser;
}

void BrowserScriptedDriver::pause(int ms) const {
    m_context.clock().pause(ms);
}

void BrowserScriptedDriver::loadStartPage(BrowserSlot& primary) {
    m_pageWaitSince[0] = m_pageWaitSince[1] = -1; // a wait of the last run is over
    const QString address = startPageAddress();
    if (!address.isEmpty())
        primary.loadAddress(address);
}

bool BrowserScriptedDriver::preparePageForJob() {
    BrowserSlot* browser = m_context.browser(SlotRole::Primary);
    if (!browser || !reloadsPageForJob())
        return true;
    browser->loadAddress(blankAddress());
    // The blank page replaces the old one before the next load starts.
    pause(100);
    if (!m_context.isRunning())
        return false;
    afterBlankPage();
    return true;
}

void BrowserScriptedDriver::afterBlankPage() {
    primarySlot().step = SlotStep::Loading;
    primaryBrowser().loadAddress(startPageAddress());
}

void BrowserScriptedDriver::retireJobPage(SlotRole role) {
    m_pageWaitSince[role == SlotRole::Primary ? 0 : 1] = -1; // the next job's page waits afresh
    if (!reloadsPageForJob())
        return;
    if (BrowserSlot* browser = m_context.browser(role))
        browser->retirePage();
}

BrowserScriptedDriver::PageWait BrowserScriptedDriver::pageWait(SlotRole role) {
    const BrowserSlot* browser = m_context.browser(role);
    qint64& since = m_pageWaitSince[role == SlotRole::Primary ? 0 : 1];
    const bool busy = browser && browser->isBusy();
    if (!busy && !(browser && browser->isLoading())) {
        since = -1;
        return PageWait::Ready;
    }
    const qint64 now = tickCount();
    if (since < 0)
        since = now;
    if (now - since < serviceReadTimeoutMs())
        return PageWait::Waiting;
    // A page whose load has not ended (a slow resource of the site) can be worked as before; a
    // script that has not returned holds the page.
    return busy ? PageWait::TimedOut : PageWait::Ready;
}

QString BrowserScriptedDriver::libraryTestScript() {
    return QStringLiteral("if(!$j){") + updateStepCall(SlotStep::LibraryMissing) +
           QStringLiteral("};");
}

void BrowserScriptedDriver::runScriptLibrary(BrowserSlot& browser) {
    if (const auto library = ScriptLibrary::read(m_context.scriptFolder()))
        browser.executeScript(*library);
}
