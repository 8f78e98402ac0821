#pragma once

#include "sources/HttpPagedDriver.h"

#include <QString>

// Tianditu POI query driver: one page of 300 points per tick, fetched and handed over inside the
// tick; a job ends when the record count stops changing.
class TiandituDriver : public HttpPagedDriver {
public:
    // Count watchdog: a job ends after this many ticks without a new record.
    static constexpr int DeadLimit = 2;

    using HttpPagedDriver::HttpPagedDriver;

    static const SourceTraits& sourceTraits();
    const SourceTraits& traits() const override { return sourceTraits(); }

    void resetForRun() override { m_pageIndex = 0; }
    void beginJob() override { m_pageIndex = 0; }
    void tick() override;

    // Fetches one page and hands its points to record intake.
    void fetchPage(const QString& url);
    bool detectDead(int limit);
    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index) { m_pageIndex = index; }

    // The request address of one page of the current job.
    static QString buildRequestUrl(const QString& baseUrl, const QString& city,
                                   const QString& district, const QString& keyword, int start);

private:
    int m_pageIndex = 0;
};
