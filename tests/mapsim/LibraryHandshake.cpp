/*
 * Plays the program's library handshake on a loaded page. It keeps `$`, clears the recorded calls
 * and runs the take-over and the library test. Exactly one updateStep "20" counts as a request for
 * the library, which is then injected before the take-over runs again. Finally it checks `$j` and
 * `$`.
 */
#include "LibraryHandshake.h"

#include "browser/FrameScripts.h"
#include "sources/BrowserScriptedDriver.h"

using namespace Qt::StringLiterals;

LibraryHandshake takeOverDollar(ScriptedPage& page, const QString& libraryAddress,
                                const QString& takeOverScript) {
    LibraryHandshake result;
    page.evaluate(FrameScripts::keepPageDollar() + u"true"_s);
    page.clearCalls();
    page.evaluate(takeOverScript + u";true"_s);
    page.evaluate(BrowserScriptedDriver::libraryTestScript() + u"true"_s);
    result.askedForLibrary = page.calls(u"updateStep"_s) == QList<QStringList>{{u"20"_s}};
    if (result.askedForLibrary) {
        // If the injected library never loads, the result returns with `ready` still false.
        if (!page.addScript(libraryAddress))
            return result;
        page.evaluate(takeOverScript + u";true"_s);
    }
    result.ready =
        page.evaluate(
                u"typeof $j === 'function' && typeof $j.fn.jquery === 'string' && $ === aaa"_s)
            .toBool();
    return result;
}
