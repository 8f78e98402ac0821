/*
 * Gives the page-fixing script texts, and runs the script library in a frame. The library is read
 * from disk on every call, and a failed read skips the injection.
 */
#include "browser/FrameScripts.h"

#include "browser/BrowserSlot.h"
#include "browser/ScriptLibrary.h"

namespace FrameScripts {

QString keepPageDollar() {
    return QStringLiteral("aaa=$;");
}

QString silenceAlerts() {
    return QStringLiteral("window.alert = function(msn){};window.Alert = function(msn){}");
}

void injectLibrary(BrowserSlot& browser, const QString& frameKey, const QString& scriptFolder) {
    if (const auto library = ScriptLibrary::read(scriptFolder))
        browser.executeScriptInFrame(frameKey, *library);
}

} // namespace FrameScripts
