#include "sources/BrowserScriptedDriver.h"

#include "browser/BrowserSlot.h"
#include "browser/ScriptLibrary.h"
#include "browser/ScriptText.h"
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

QString BrowserScriptedDriver::libraryTestScript() {
    return QStringLiteral("if(!$j){") + updateStepCall(SlotStep::LibraryMissing) +
           QStringLiteral("};");
}

void BrowserScriptedDriver::runScriptLibrary(BrowserSlot& browser) {
    if (const auto library = ScriptLibrary::read(m_context.scriptFolder()))
        browser.executeScript(*library);
}
