/*
 * Gathers the steps that drivers share. It injects scripts when a frame loads, ends an area job
 * with its coverage report and its split pieces, and completes jobs. It also runs two watchdogs
 * that complete the job when they fire. completeJob is their common end: it first retires the
 * window's page, so nothing that page still reports reaches the next job, and then hands the slot
 * to JobSequencer.
 */
#include "sources/SourceDriver.h"

#include "browser/BrowserSlot.h"
#include "browser/FrameScripts.h"
#include "common/RunClock.h"
#include "net/HttpClient.h"
#include "sources/AreaCutter.h"
#include "sources/CountWatchdog.h"
#include "sources/DriverContext.h"
#include "sources/JobSequencer.h"
#include "sources/TitleWatchdog.h"

void SourceDriver::onFrameLoaded(SlotRole window, BrowserSlot& browser, const QString& frameKey) {
    const SourceTraits& t = traits();
    // The windows differ only in the order of the two injections.
    if (window == SlotRole::Secondary && t.keepsPageDollarOnLoad)
        browser.executeScriptInFrame(frameKey, FrameScripts::keepPageDollar());
    if (t.injectsLibraryOnLoad)
        FrameScripts::injectLibrary(browser, BrowserSlot::mainFrame(), m_context.scriptFolder());
    if (window == SlotRole::Primary && t.keepsPageDollarOnLoad)
        browser.executeScriptInFrame(frameKey, FrameScripts::keepPageDollar());
}

JobSlot& SourceDriver::primarySlot() {
    return m_context.slot(SlotRole::Primary);
}

void SourceDriver::endAreaJob(const Job& job, const AreaSearchState& search,
                              const AreaSplitRule::Limits& limits) {
    // A failed search gets no coverage report and no pieces; only the job is completed.
    if (search.failed)
        return completeJob();
    using Next = AreaSplitRule::Next;
    // Split maps to Split and DoneAtCap to AtCap; any other decision counts as a plain paged end.
    const auto end = search.next == Next::Split       ? DriverContext::AreaEnd::Split
                     : search.next == Next::DoneAtCap ? DriverContext::AreaEnd::AtCap
                                                      : DriverContext::AreaEnd::Paged;
    m_context.areaSearched(job, end, search.count);
    if (end == DriverContext::AreaEnd::Split) {
        QList<Job> pieces;
        // Each piece keeps the job's city, district and keyword, sits one level deeper, and is cut
        // from the area using the count and the sample of the last page.
        for (const SearchArea& piece :
             AreaCutter(limits).pieces(*job.area, search.count, search.sample))
            pieces.append(Job{job.city, job.district, job.keyword, -1, piece, job.depth + 1});
        // Queued before completeJob, so the pieces are already in the queue when the sequencer
        // takes the next job.
        m_context.splitJob(SlotRole::Primary, std::move(pieces));
    }
    completeJob();
}

void SourceDriver::completeJob() {
    retireJobPage(SlotRole::Primary);
    JobSequencer(m_context).completePrimaryJob(*this);
}

bool SourceDriver::titleWatchdogFired(int limit) {
    JobSlot& slot = primarySlot();
    if (!TitleWatchdog::tick(slot, limit))
        return false;
    m_context.log(QStringLiteral("find it dead step=") + QString::number(slot.step));
    // When the source's traits do not end the job, the watchdog only logs and still returns true,
    // leaving the reaction to the driver.
    if (traits().titleWatchdogEndsJob)
        completeJob();
    return true;
}

bool SourceDriver::countWatchdogFired(int limit, bool requireStableStep, const QString& deadTrace) {
    JobSlot& slot = primarySlot();
    // Read once, so the check and the memory below compare the same count.
    const int count = m_context.recordCount();
    const bool dead = CountWatchdog::tick(slot, count, limit, requireStableStep);
    if (dead) {
        m_context.log(deadTrace + QString::number(slot.step));
        completeJob();
    }
    // The next check compares against the step the new job starts with.
    slot.lastSeenCount = count;
    slot.lastWatchStep = slot.step;
    return dead;
}

int SourceDriver::serviceReadTimeoutMs() const {
    // The run clock scales the fixed service read time-out to the run's pace.
    return m_context.clock().span(HttpClient::kApiReadTimeoutMs);
}
