#pragma once

#include "sources/AreaSplitRule.h"
#include "sources/DriverContext.h"
#include "sources/FetchWorkers.h"
#include "sources/SourceDriver.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <atomic>
#include <optional>

class HttpClient;
struct Job;

// Base of the sources that fetch result pages from a web service themselves (Tencent,
// Tianditu): page requests through libcurl on worker threads, so the window never waits for a
// service; JSON answers; records handed to intake on the main thread with the job that
// requested the page.
//
// A job with a search area is searched over that rectangle page by page, one page at a time:
// after each page AreaSplitRule decides whether to page on, to end, or to hand the job's place
// to the pieces AreaCutter cuts it into (the first page of a split area is not handed over: its
// places are found again in the pieces, and where they lie tells where to cut).
class HttpPagedDriver : public SourceDriver {
public:
    using SourceDriver::SourceDriver;

    void resetForRun() override { resetAreaSearch(); }
    void beginJob() override { resetAreaSearch(); }
    void waitForWorkers() override { m_workers.stopAndWait(false); }

protected:
    // One page of an area search as the source reads it.
    struct AreaAnswer {
        QString failure; // the request failed or the service refused it; nothing else is set
        std::optional<qint64> count; // the places the area holds, when the service says
        QList<PointRecord> points;
        bool lost = false; // the run is being stopped meanwhile: the page counts for nothing
    };
    // Main thread: the address of page `page` (1 the first) of the job's area search.
    virtual QString areaPageUrl(const Job& job, int page) const = 0;
    // Worker side: reads one page's answer.
    virtual AreaAnswer readAreaAnswer(const QString& body) const = 0;
    // Worker side: fetches and reads one page.
    virtual AreaAnswer fetchAreaPage(HttpClient& client, const QString& url);
    // The service's page size and cap.
    virtual AreaSplitRule areaRule() const = 0;
    // Main thread: where a point of an area page lies, longitude as x and latitude as y, in the
    // coordinates of the area's rectangle; nothing when its position does not read.
    virtual std::optional<QPointF> areaPosition(const PointRecord& point) const = 0;
    // A position from its two texts; nothing when either is not a number.
    static std::optional<QPointF> lngLat(const QString& lng, const QString& lat);
    // One tick of a job with a search area: waits while its page is on its way, else acts on
    // what the last page decided.
    void tickAreaJob();

    // A client for one page request: the read time-out at the run's pace, answers up to
    // HttpClient::kServiceMaxBodyBytes, aborted when the workers are or the run has ended.
    void prepareClient(HttpClient& client) const;
    // The answer's text, or empty after the last failed attempt (two attempts); then *failure
    // says why.
    static QString fetchPageText(HttpClient& client, const QString& url,
                                 QString* failure = nullptr);
    // Hands one record of the job to record intake (main thread).
    void offerPoint(const Job& job, const PointRecord& record);
    // From a worker: counts a failed request of the run on the main thread, unless the run or
    // the workers have ended meanwhile.
    void reportFailure(const QString& reason);
    // From a worker: logs on the main thread.
    void logFromWorker(const QString& text);

    // Subclasses stop these in their own destructor, before the state the workers use goes.
    FetchWorkers m_workers;

private:
    void resetAreaSearch();
    void requestAreaPage(const Job& job, int page);
    // Main thread: the answer of one page of the area search.
    void takeAreaPage(const Job& job, int page, int generation, const AreaAnswer& answer);

    AreaSearchState m_area;
    // Changes with every page asked for and every job, so a page that answers for an earlier job
    // or run is dropped.
    std::atomic<int> m_areaGeneration{0};
};
