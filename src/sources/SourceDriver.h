#pragma once

#include "browser/SlotRole.h"
#include "sources/AreaSearchState.h"
#include "sources/SourceTraits.h"

#include <QString>

#include <optional>

class BrowserSlot;
class DriverContext;
struct Job;
struct JobSlot;

// One map source's way of working a job queue. The run controller ticks the driver of the
// run's source; the browser windows' load ends and the pages' record hand-overs reach it
// through the active source. A driver keeps its own state (page counters, areas, totals)
// and reports upward only through its context.
class SourceDriver {
public:
    explicit SourceDriver(DriverContext& context) : m_context(context) {}
    virtual ~SourceDriver() = default;
    SourceDriver(const SourceDriver&) = delete;
    SourceDriver& operator=(const SourceDriver&) = delete;

    virtual const SourceTraits& traits() const = 0;

    // A run of this source starts: forget what the last run left behind.
    virtual void resetForRun() {}
    // Loads the start page into the primary window at the start of a run.
    virtual void loadStartPage(BrowserSlot& /*primary*/) {}
    // One tick of the run timer.
    virtual void tick() = 0;

    // A job has been installed in the primary slot.
    virtual void beginJob() {}
    // Readies the primary window for the job just installed; false when the run was stopped
    // meanwhile.
    virtual bool preparePageForJob() { return true; }
    // True when no other slot still works the queue, so an empty queue ends the run.
    virtual bool allSlotsFinished() { return true; }

    // A frame of a window finished loading (after the shared step rule ran).
    virtual void onFrameLoaded(SlotRole window, BrowserSlot& browser, const QString& frameKey);
    // The page of a window received the answer to a request for this address.
    virtual void onResourceLoaded(SlotRole /*window*/, const QString& /*address*/) {}
    // A search area reported by a page ("city@…@district@lng@lat").
    virtual void addSearchArea(const QString& /*area*/) {}
    // A page reported how its area search went: the job token and page it was asked for, the
    // places the area holds (nothing when the service did not say), the points on the page and
    // the service's error, if it answered one.
    struct AreaPageReport {
        int jobToken = 0;
        int page = 0;
        std::optional<qint64> count;
        int points = 0;
        QString error;
    };
    virtual void areaPageAnswered(const AreaPageReport& /*report*/) {}
    // The source's own cleaning of a record's title and address before intake.
    virtual void cleanRecord(QString& /*title*/, QString& /*address*/) const {}

    // Waits until no worker of the driver is running (tests, shutdown).
    virtual void waitForWorkers() {}

    // Finishes the primary slot's job and installs the next one, or ends the run.
    void completeJob();
    // Title watchdog of the primary slot; true when it has just found the job dead.
    bool titleWatchdogFired(int limit);
    // The read time-out of a service request at the run's pace.
    int serviceReadTimeoutMs() const;
    // Ends the primary slot's area job as the split rule decided after its last page: reports the
    // area for the run's coverage, queues its pieces (AreaCutter, with the source's limits) when
    // it was split, and completes the job. A job whose page failed is completed without a report
    // (the failure is counted).
    void endAreaJob(const Job& job, const AreaSearchState& search,
                    const AreaSplitRule::Limits& limits);
    // Record-count watchdog of the primary slot; true when it has just finished the job. With
    // requireStableStep the count only counts as unchanged while the step stayed the same.
    bool countWatchdogFired(int limit, bool requireStableStep, const QString& deadTrace);

protected:
    JobSlot& primarySlot();
    // The slot's job is ending: what its window's page still reports must not reach the next
    // job. Drivers whose page stays for the next job leave it alone.
    virtual void retireJobPage(SlotRole /*role*/) {}

    DriverContext& m_context;
};
