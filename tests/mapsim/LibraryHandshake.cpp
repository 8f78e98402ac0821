#include "LibraryHandshake.h"

using namespace Qt::StringLiterals;

LibraryHandshake takeOverDollar(ScriptedPage& page, const QString& libraryAddress) {
    const QString tryNoConflict = uR"(if(!$j){var $j=$.noConflict();    $=aaa;};)"_s;
    LibraryHandshake result;
    page.evaluate(u"var aaa=$; true"_s);
    page.clearCalls();
    page.evaluate(tryNoConflict + u"true"_s);
    page.evaluate(uR"(if(!$j){app.updateStep("20");}; true)"_s);
    result.askedForLibrary = page.calls(u"updateStep"_s) == QList<QStringList>{{u"20"_s}};
    if (result.askedForLibrary) {
        if (!page.addScript(libraryAddress))
            return result;
        page.evaluate(tryNoConflict + u"true"_s);
    }
    result.ready =
        page.evaluate(
                u"typeof $j === 'function' && typeof $j.fn.jquery === 'string' && $ === aaa"_s)
            .toBool();
    return result;
}
