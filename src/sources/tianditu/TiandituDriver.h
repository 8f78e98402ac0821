#pragma once

#include "sources/HttpPagedDriver.h"

#include <QString>

#include <atomic>

// Tianditu POI query driver: one page of 300 points per tick, fetched by a worker thread that
// hands its points to record intake on the main thread; the next page is asked for on the first
// tick after the answer, up to the service's last page (start 300). A job ends on the first tick
// after the page that completes the service's count (or its last page) has been handed over,
// otherwise when the record count stops changing.
class TiandituDriver : public HttpPagedDriver {
public:
    // Count watchdog: a job ends after this many ticks without a new record, counting only the
    // ticks after a page has answered.
    static constexpr int DeadLimit = 2;

    using HttpPagedDriver::HttpPagedDriver;
    ~TiandituDriver() override;

    static const SourceTraits& sourceTraits();
    const SourceTraits& traits() const override { return sourceTraits(); }

    void resetForRun() override;
    void beginJob() override {
        HttpPagedDriver::beginJob();
        m_pageIndex = 0;
        m_lastPageIn = false;
    }
    void tick() override;

    bool detectDead(int limit);
    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index) { m_pageIndex = index; }

    // The request address of one page of the current job.
    static QString buildRequestUrl(const QString& baseUrl, const QString& city,
                                   const QString& district, const QString& keyword, int start);
    // True when the page at `start` is the query's last: the service's count (-1 unknown) says
    // no later page has anything, or the service gives no page after it.
    static bool isLastPage(int start, qint64 total);
    // The search of a rectangle ("search in view", queryType 2): mapBound "minx,miny,maxx,maxy"
    // and the zoom level at which the rectangle fills a map window.
    static QString buildAreaRequestUrl(const QString& baseUrl, const QString& keyword,
                                       const SearchArea& area, int start);
    static int levelFitting(const SearchArea& area);
    static const AreaSplitRule::Limits& areaLimits();

protected:
    QString areaPageUrl(const Job& job, int page) const override;
    AreaAnswer readAreaAnswer(const QString& body) const override;
    AreaSplitRule areaRule() const override { return AreaSplitRule(areaLimits()); }
    std::optional<QPointF> areaPosition(const PointRecord& point) const override;

private:
    // Worker side: fetches one page of the job and hands its points over on the main thread.
    void fetchPage(const QString& url, const Job& job, int run, int start);

    int m_pageIndex = 0;
    // The job's last page has been handed over (main thread only).
    bool m_lastPageIn = false;
    // Changes with every run, so a page of an earlier run that answers late is dropped.
    std::atomic<int> m_run{0};
};
