#pragma once

#include "sources/JobSlot.h"
#include "sources/TwoSlotBrowserDriver.h"

#include <QString>

struct Job;

// Sogou map driver: switches the site's map to the job's city, checks the city the page shows,
// searches for district and keyword, hands over the result list and clicks through its pages.
// Two jobs run at once, one in each window. The scripts use the script library as `$j` and
// leave the page its own `$`.
class SogouDriver : public TwoSlotBrowserDriver {
public:
    enum Step : int {
        SearchFrom = -1, // -1 .. 1: check the library and search for the city
        Search = 1,
        ResultsShowing = 3, // expand the list or hand it over
        NextPage = 4,
        Retry = 5,
        JobDone = 9,
        LibraryMissing = SlotStep::LibraryMissing,
        CityCheck = 21, // compare the page's city with the job's, then search
    };
    // Title watchdog limit of both slots.
    static constexpr int DeadLimit = 9;
    // Passes through the retry step that end a job.
    static constexpr int MaxRetries = 3;

    using TwoSlotBrowserDriver::TwoSlotBrowserDriver;

    static const SourceTraits& sourceTraits();
    const SourceTraits& traits() const override { return sourceTraits(); }

    static QString libraryCheckScript();
    static QString citySearchScript(const Job& job);
    static QString cityMatchingSearchScript(const Job& job);
    static QString harvestScript();
    static QString nextPageScript();

protected:
    QString startPageAddress() const override;
    void tickPrimary() override { tickSlot(SlotRole::Primary); }
    void tickSecondary() override { tickSlot(SlotRole::Secondary); }
    void secondaryJobTaken(const QString& jobText) override;
    void secondaryJobInstalled() override;

private:
    // The nine branches of a tick, the same for both slots over their own state and window.
    void tickSlot(SlotRole role);
    bool watchdogFired(SlotRole role);
    void complete(SlotRole role);
};
