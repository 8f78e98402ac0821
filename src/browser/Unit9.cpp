#include "browser/Unit9.h"

#include "browser/FrameScripts.h"
#include "browser/MessageArguments.h"
#include "browser/PageRecord.h"
#include "browser/StepText.h"
#include "shell/MainCore.h"

TForm9::TForm9(MainCore& core, QWebEngineProfile* profile, QObject* parent)
    : HiddenBrowser(profile, browserClientSize(), parent), m_core(core) {}

// Every frame of this window gets the script library and silent alerts. Its load ends raise
// the primary slot's step, not the secondary one's.
void TForm9::Chromium1LoadEnd(const QString& frameKey) {
    RunState& run = m_core.run();
    if (run.step < 1)
        ++run.step;
    const int source = run.sourceNumber;
    if (source == 3 || source == 4 || source == 5)
        executeScriptInFrame(frameKey, FrameScripts::keepPageDollar());
    if (source == 1 || source == 7)
        FrameScripts::injectLibrary(*this, mainFrame(), m_core.scriptFolder());
    FrameScripts::injectLibrary(*this, frameKey, m_core.scriptFolder());
    executeScriptInFrame(frameKey, FrameScripts::silenceAlerts());
}

// Only steps and records count here; the other messages of secondary pages have no effect.
void TForm9::handlePageMessage(const QString& name, const QStringList& args) {
    RunState& run = m_core.run();
    if (name == u"updateStep") {
        if (run.step9 == -2)
            return;
        if (const auto value = StepText::decimalValue(argumentAt(args, 0)))
            run.step9 = *value;
    } else if (name == u"setDataRow") {
        const PageRecord record = PageRecord::fromArguments(args);
        run.lastRowTitle9 = record.title;
        run.sogouRetry9 = 0;
        record.hand(m_core, run.job9);
    }
}
