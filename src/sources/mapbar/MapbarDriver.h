#pragma once

#include "sources/BrowserScriptedDriver.h"

#include <QString>

struct Job;

// Mapbar driver: loads the site's search page with the job in its address, then on every tick
// hands over the result list that is showing and clicks on to the next page. The scripts use
// the site's own `$`.
class MapbarDriver : public BrowserScriptedDriver {
public:
    enum Step : int {
        BlankForNewJob = -4, // two load ends (blank page, start) before the search page loads
        SearchLoading = -1,  // -1 .. 1: harvest the list showing and click on
        ListShowing = 1,
        NextPageOnly = 4,
    };
    // Title watchdog limit of a job.
    static constexpr int DeadLimit = 5;

    using BrowserScriptedDriver::BrowserScriptedDriver;

    static const SourceTraits& sourceTraits();
    const SourceTraits& traits() const override { return sourceTraits(); }

    void tick() override;

    // The job's search page: city and search words (district and keyword run together) go
    // into the address as they are.
    static QString searchAddress(const QString& siteBase, const Job& job);
    static QString harvestScript();
    static QString nextPageScript();

protected:
    void afterBlankPage() override;
};
