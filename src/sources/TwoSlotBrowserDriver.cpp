#include "sources/TwoSlotBrowserDriver.h"

#include "browser/BrowserSlot.h"
#include "sources/DriverContext.h"
#include "sources/JobSequencer.h"

#include <stdexcept>

void TwoSlotBrowserDriver::tick() {
    tickPrimary();
    tickSecondary();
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
