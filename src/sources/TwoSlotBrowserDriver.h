#pragma once

#include "sources/BrowserScriptedDriver.h"

#include <QString>

struct JobSlot;

// Base of the browser-scripted sources that work two jobs at once from the same queue: the
// primary slot in the primary window and the secondary slot in the secondary window. The run
// ends once both slots have found the queue empty.
class TwoSlotBrowserDriver : public BrowserScriptedDriver {
public:
    using BrowserScriptedDriver::BrowserScriptedDriver;

    void resetForRun() override { m_secondaryPageLoading = false; }
    // One tick: the primary slot first, then the secondary slot, each unless its page keeps it
    // waiting.
    void tick() final;
    bool allSlotsFinished() override;
    void onFrameLoaded(SlotRole window, BrowserSlot& browser, const QString& frameKey) override;

    // Finishes the secondary slot's job and installs the next one in a fresh start page, or,
    // with the queue empty, finishes the slot (and the run when the primary slot is finished).
    void completeSecondaryJob();

protected:
    virtual void tickPrimary() = 0;
    virtual void tickSecondary() = 0;
    // Hooks of the secondary completion: the job text taken from the queue, and the new job
    // installed (its start page is loading).
    virtual void secondaryJobTaken(const QString& /*jobText*/) {}
    virtual void secondaryJobInstalled() {}

    JobSlot& slot(SlotRole role);
    // The window of a slot; throws std::runtime_error when the run has none.
    BrowserSlot& browserOf(SlotRole role);

private:
    void tickUnlessWaiting(SlotRole role);

    // The secondary job waits for its start page: its first search must not run in the page
    // of the previous job, which the fresh start page is about to replace.
    bool m_secondaryPageLoading = false;
};
