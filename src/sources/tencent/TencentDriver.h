#pragma once

#include "sources/HttpPagedDriver.h"
#include "sources/JobSlot.h"

#include <QString>

#include <atomic>

// Tencent place-search driver: one page request of 20 points per tick, each fetched by a worker
// thread that hands its points to record intake on the main thread.
class TencentDriver : public HttpPagedDriver {
public:
    // Steps of a Tencent job: at 1 or below the first page is requested, then pages follow.
    enum Step : int { FirstPage = 1, Paging = 2 };
    // Title watchdog limit of a job.
    static constexpr int DeadLimit = 10;

    explicit TencentDriver(DriverContext& context) : HttpPagedDriver(context) {}
    ~TencentDriver() override;

    static const SourceTraits& sourceTraits();
    const SourceTraits& traits() const override { return sourceTraits(); }

    void resetForRun() override {
        HttpPagedDriver::resetForRun();
        m_total = 0;
    }
    void tick() override;

    static QString buildSearchUrl(const QString& baseUrl, const QString& keyword,
                                  const QString& region, const QString& key, int page);
    // The search of a rectangle: `boundary=rectangle(lat_sw,lng_sw,lat_ne,lng_ne)`, latitude
    // first as the service takes it.
    static QString buildAreaSearchUrl(const QString& baseUrl, const QString& keyword,
                                      const SearchArea& area, const QString& key, int page);
    static const AreaSplitRule::Limits& areaLimits();

    int pageIndex() const { return m_pageIndex; }
    // Points the service reported for the current job: 0 until its first page has answered,
    // -1 once the job has ended.
    int total() const { return m_total.load(); }

protected:
    QString areaPageUrl(const Job& job, int page) const override;
    AreaAnswer readAreaAnswer(const QString& body) const override;
    AreaSplitRule areaRule() const override { return AreaSplitRule(areaLimits()); }

private:
    void requestNextPage(const Job& job, const QString& key);
    void startPage(const Job& job, const QString& key, int page);
    void finishJob();
    // Worker side: fetch one page and hand every point over on the main thread.
    void fetchPage(const QString& url, const Job& job, int generation);
    void addRowOnMainThread(const Job& job, const PointRecord& record);

    int m_pageIndex = 0;
    std::atomic<int> m_total{0};
    // Changes whenever a job's first page is requested, so a late answer of an earlier job
    // cannot set the page count of the current one.
    std::atomic<int> m_generation{0};
    // Pages of the current job whose workers have not finished yet.
    std::atomic<int> m_pendingPages{0};
};
