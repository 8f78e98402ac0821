#pragma once

#include "sources/DriverContext.h"
#include "sources/SourceDriver.h"

#include <QString>

class HttpClient;
struct Job;

// Base of the sources that fetch result pages from a web service themselves (Tencent,
// Tianditu): page requests through libcurl, JSON answers, records handed to intake with the
// job that requested the page.
class HttpPagedDriver : public SourceDriver {
public:
    using SourceDriver::SourceDriver;

protected:
    // The answer's text, or empty after the last failed attempt (two attempts); then *failure
    // says why.
    static QString fetchPageText(HttpClient& client, const QString& url,
                                 QString* failure = nullptr);
    // Hands one record of the job to record intake (main thread).
    void offerPoint(const Job& job, const PointRecord& record);
};
