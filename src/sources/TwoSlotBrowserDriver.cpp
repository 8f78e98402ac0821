#include "sources/TwoSlotBrowserDriver.h"

#include "browser/BrowserSlot.h"
#include "sources/DriverContext.h"
#include "sources/JobSequencer.h"

#include <stdexcept>

void TwoSlotBrowserDriver::tick() {
    tickUnlessWaiting(SlotRole::Primary);
    tickUnlessWaiting(SlotRole::Secondary);
}

// A slot whose page is still busy with its job's last step waits: its watchdog does not count
// and no further script queues up behind the one still running (clicks on "next page" queued
// behind a late answer would skip pages unread). A page that stays busy past the read time-out
// has failed: its job ends (the failure is counted), and the page, retired, hands nothing of
// it to the next job.
void TwoSlotBrowserDriver::tickUnlessWaiting(SlotRole role) {
    const bool primary = role == SlotRole::Primary;
    switch (pageWait(role)) {
    case PageWait::Ready:
        primary ? tickPrimary() : tickSecondary();
        return;
    case PageWait::Waiting:
        return;
    case PageWait::TimedOut:
        if (slot(role).step == SlotStep::Finished)
            return;
        m_context.log(QStringLiteral("page timed out step=") + QString::number(slot(role).step));
        primary ? completeJob() : completeSecondaryJob();
        return;
    }
}

bool TwoSlotBrowserDriver::allSlotsFinished() {
    return slot(SlotRole::Secondary).step == SlotStep::Finished;
}

JobSlot& TwoSlotBrowserDriver::slot(SlotRole role) {
    return m_context.slot(role);
}

BrowserSlot& TwoSlotBrowserDriver::browserOf(SlotRole role) {
    BrowserSlot* browser = m_context.browser(role);
    if (!browser)
        throw std::runtime_error("a browser window of the run is missing");
    return *browser;
}

void TwoSlotBrowserDriver::completeSecondaryJob() {
    retireJobPage(SlotRole::Secondary);
    JobSequencer(m_context).countPageStillLoading(SlotRole::Secondary);
    JobSlot& secondary = slot(SlotRole::Secondary);
    m_context.jobFinished(SlotRole::Secondary);
    secondary.job.clear();
    const std::optional<Job> taken = m_context.takeQueuedJob();
    secondaryJobTaken(taken ? taken->text() : QString());
    if (taken) {
        secondary.job = *taken;
        secondary.step = SlotStep::Loading;
        if (BrowserSlot* browser = m_context.browser(SlotRole::Secondary)) {
            m_secondaryPageLoading = false;
            browser->loadAddress(blankAddress());
            pause(100);
            if (!m_context.isRunning())
                return;
            m_secondaryPageLoading = true;
            browser->loadAddress(startPageAddress());
        } else {
            secondary.step = SlotStep::Begin;
        }
        secondaryJobInstalled();
    }
    if (secondary.job.isEmpty()) {
        secondary.step = SlotStep::Finished;
        if (primarySlot().step == SlotStep::Finished)
            m_context.queueExhausted();
    }
}

void TwoSlotBrowserDriver::onFrameLoaded(SlotRole window, BrowserSlot& browser,
                                         const QString& frameKey) {
    BrowserScriptedDriver::onFrameLoaded(window, browser, frameKey);
    if (window != SlotRole::Secondary || frameKey != BrowserSlot::mainFrame() ||
        !m_secondaryPageLoading)
        return;
    m_secondaryPageLoading = false;
    JobSlot& secondary = slot(SlotRole::Secondary);
    if (secondary.step == SlotStep::Loading)
        secondary.step = SlotStep::Begin;
}
