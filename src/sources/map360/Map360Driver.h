#pragma once

#include "sources/TwoSlotBrowserDriver.h"

#include <QString>

struct Job;

// 360 map driver: types each job into the site's old-style search page, hands over the result
// list that is showing on every tick and clicks on to the next page. Two jobs run at once, one
// in each window; the scripts use the page's own `$`.
class Map360Driver : public TwoSlotBrowserDriver {
public:
    enum Step : int {
        PageReady = 0, // 0 .. 1: search for the job
        Search = 1,
        ResultsShowing = 3, // hand over the page's items and click on
        IndexPage = 4,      // primary only: next index page (no script of ours sets it)
    };
    // Title watchdog limit of both slots.
    static constexpr int DeadLimit = 4;

    using TwoSlotBrowserDriver::TwoSlotBrowserDriver;

    static const SourceTraits& sourceTraits();
    const SourceTraits& traits() const override { return sourceTraits(); }

    void cleanRecord(QString& title, QString& address) const override;

    static QString searchScript(const Job& job);
    static QString harvestScript();
    static QString nextPageScript();
    static QString indexPageScript();

protected:
    QString startPageAddress() const override;
    void tickPrimary() override;
    void tickSecondary() override;
    void secondaryJobInstalled() override;

private:
    // Search at 0 or 1, harvest and click on at 3: the same for both slots.
    void workOnPage(const JobSlot& slot, BrowserSlot& browser);
};
