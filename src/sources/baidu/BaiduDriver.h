#pragma once

#include "sources/BrowserScriptedDriver.h"
#include "sources/FetchWorkers.h"
#include "sources/JobSlot.h"

#include <QMutex>
#include <QString>
#include <QStringList>

// Baidu map driver: types the job into the site's home page and clicks through its result
// pages only to make the page send its own search requests. The requests are captured when
// their answers arrive; worker threads fetch them again page by page, convert the coordinates
// and hand the points to record intake on the main thread.
class BaiduDriver : public BrowserScriptedDriver {
public:
    enum Step : int {
        PageReady = 0, // 0 .. 1: type and submit the search
        Search = 1,
        CapturesFrom = 3,     // from here on the page's search requests are captured
        Submitted = 15,       // waiting for a captured request
        NextPageClicked = 16, // "next page" clicked
        Paging = 17,          // a paging worker runs; the watchdog ends the job
        LastPage = 19,        // the result list has no next page
        LibraryMissing = SlotStep::LibraryMissing, // the page has no jQuery under the name $j
    };
    // Title watchdog limit of a job.
    static constexpr int DeadLimit = 10;
    // Page requests of one paging worker at the most.
    static constexpr int MaxPages = 81;
    // Equal page results in a row that end a paging worker.
    static constexpr int MaxRepeats = 3;

    explicit BaiduDriver(DriverContext& context) : BrowserScriptedDriver(context) {}
    ~BaiduDriver() override;

    static const SourceTraits& sourceTraits();
    const SourceTraits& traits() const override { return sourceTraits(); }

    void resetForRun() override { forgetCaptures(); }
    void beginJob() override { forgetCaptures(); }
    void tick() override;
    void onResourceLoaded(SlotRole window, const QString& address) override;
    void waitForWorkers() override { m_workers.stopAndWait(false); }

    static QString takeOverLibraryScript();
    static QString searchScript(const Job& job);
    static QString nextPageScript();

    // The captured request addresses (at most one) not yet handed to a worker.
    QStringList capturedUrls() const;

protected:
    QString startPageAddress() const override;

private:
    // A captured search request and the job that was current when its answer arrived.
    struct Capture {
        QString address;
        Job job;
    };

    // A capture of the last job must not be worked, or labelled, as one of the next.
    void forgetCaptures();
    void startWorkersForCaptures();
    void startWorker(const Capture& capture, bool paging);
    // Worker side.
    void fetchPages(QString address, bool paging, const Job& job);
    // "stop" when the run ended during the page, else the name of its first point or empty.
    QString fetchPage(const QString& address, const Job& job);
    void reportFailure(const QString& reason);

    mutable QMutex m_captureMutex;
    // Made at the first capture since the program started; stays made across jobs and runs.
    bool m_captureListMade = false;
    // Emptied when a job or a run starts.
    QList<Capture> m_captured;
    FetchWorkers m_workers;
};
