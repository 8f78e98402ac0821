/*
 * Primary browser window that installs a request hook on its page, reacts to frame load ends by
 * nudging the run's step and injecting source-specific scripts, and turns page messages into
 * changes of the shared run state. The run state from the core is read and written on each load
 * end and message, so the page scripts drive the run's steps; the hook is detached again in the
 * destructor.
 */
#include "browser/Unit1.h"

#include "browser/FrameScripts.h"
#include "browser/MessageArguments.h"
#include "browser/PageRecord.h"
#include "browser/RequestCaptureHook.h"
#include "browser/StepText.h"
#include "common/MyFunction.h"
#include "shell/MainCore.h"

#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

TForm1::TForm1(MainCore& core, QWebEngineProfile* profile, QObject* parent)
    : HiddenBrowser(profile, browserClientSize(), parent),
      m_core(core),
      m_requestHook(new RequestCaptureHook(core.run(), this)) {
    page()->setUrlRequestInterceptor(m_requestHook);
}

TForm1::~TForm1() {
    // Detached while the hook still exists; it is a child of this window and is deleted only after
    // this body runs.
    page()->setUrlRequestInterceptor(nullptr);
}

void TForm1::ClearCookies() {
    page()->profile()->cookieStore()->deleteAllCookies();
}

void TForm1::Chromium1LoadEnd(const QString& frameKey) {
    m_core.log(QStringLiteral("Chromium1LoadEnd1"));
    RunState& run = m_core.run();
    // A step below 1 rises by one per load end (0 becomes 1, -1 becomes 0); from 1 on only the
    // pages' updateStep calls set it.
    if (run.step < 1)
        ++run.step;
    const int source = run.sourceNumber;
    // Sources 1 and 7 get the library in the main frame whichever frame finished; sources 3 to 5
    // get the dollar script in the frame that finished.
    if (source == 1 || source == 7)
        FrameScripts::injectLibrary(*this, mainFrame(), m_core.scriptFolder());
    if (source == 3 || source == 4 || source == 5)
        executeScriptInFrame(frameKey, FrameScripts::keepPageDollar());
}

void TForm1::handlePageMessage(const QString& name, const QStringList& args) {
    RunState& run = m_core.run();
    if (name == u"updateStep") {
        const QString text = trimSpaceAndControl(argumentAt(args, 0));
        // While the step is -2, page updates are ignored; blank text after trimming also changes
        // nothing.
        if (text.isEmpty() || run.step == -2)
            return;
        // Non-decimal text leaves the step as it was.
        if (const auto value = StepText::decimalValue(text))
            run.step = *value;
    } else if (name == u"setListId") {
        const QString& ids = argumentAt(args, 0);
        // Each empty list counts one miss; the count resets on the next non-empty list.
        if (ids.isEmpty()) {
            ++run.emptyListCount;
            return;
        }
        run.emptyListCount = 0;
        // At step 22 a list resets the miss count but is neither stored nor moves the step.
        if (run.step == 22)
            return;
        // 'a@@@b' gives ids a and b and moves the run to step 5.
        run.listIds = ids.split(QStringLiteral("@@@"));
        run.step = 5;
    } else if (name == u"setDataRow") {
        // Throws on fewer than six arguments, before any run state changes.
        const PageRecord record = PageRecord::fromArguments(args);
        run.lastRowTitle = record.title;
        run.sogouRetry = 0;
        record.hand(m_core, run.job);
    } else if (name == u"checkPageEnd") {
        const QString& text = argumentAt(args, 0);
        // A non-empty text without the literal 下一页 adds 10 to stepDeadDetect; an empty one changes
        // nothing.
        if (!text.isEmpty() && !text.contains(QStringLiteral("下一页")))
            run.stepDeadDetect += 10;
    } else if (name == u"setSearchArea") {
        requireArguments(args, 5);
        // Skipped when the fourth text is 'NaN'; otherwise the first five join with '@', so
        // a,b,c,d,e gives 'a@b@c@d@e' and extra texts are dropped.
        if (args.at(3) == u"NaN")
            return;
        run.searchAreas.append(args.mid(0, 5).join(QLatin1Char('@')));
    }
}
