#pragma once

#include "sources/DriverContext.h"
#include "sources/FetchWorkers.h"
#include "sources/SourceDriver.h"

#include <QString>

class HttpClient;
struct Job;

// Base of the sources that fetch result pages from a web service themselves (Tencent,
// Tianditu): page requests through libcurl on worker threads, so the window never waits for a
// service; JSON answers; records handed to intake on the main thread with the job that
// requested the page.
class HttpPagedDriver : public SourceDriver {
public:
    using SourceDriver::SourceDriver;

    void waitForWorkers() override { m_workers.stopAndWait(false); }

protected:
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
};
