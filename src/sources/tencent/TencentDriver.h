#pragma once

#include "sources/HttpPagedDriver.h"
#include "sources/JobSlot.h"
#include "sources/tencent/TencentAnswer.h"
#include "sources/tencent/TencentKeyRing.h"

#include <QString>

#include <atomic>
#include <functional>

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

    void resetForRun() override;
    void tick() override;

    static QString buildSearchUrl(const QString& baseUrl, const QString& keyword,
                                  const QString& region, const QString& key, int page);
    // The search of a rectangle: `boundary=rectangle(lat_sw,lng_sw,lat_ne,lng_ne)`, latitude
    // first as the service takes it.
    // The key is added per attempt ("&key=").
    static QString buildAreaSearchUrl(const QString& baseUrl, const QString& keyword,
                                      const SearchArea& area, int page);
    static const AreaSplitRule::Limits& areaLimits();

    int pageIndex() const { return m_pageIndex; }
    // Points the service reported for the current job: 0 until its first page has answered,
    // -1 once the job has ended.
    int total() const { return m_total.load(); }

    // Tries of a page the service answers with "too many requests" before it counts as failed.
    static constexpr int BusyTries = 4;

protected:
    QString areaPageUrl(const Job& job, int page) const override;
    AreaAnswer readAreaAnswer(const QString& body) const override;
    AreaAnswer fetchAreaPage(HttpClient& client, const QString& url) override;
    AreaSplitRule areaRule() const override { return AreaSplitRule(areaLimits()); }
    std::optional<QPointF> areaPosition(const PointRecord& point) const override;

private:
    using UrlForKey = std::function<QString(const QString& key)>;

    void requestNextPage(const Job& job);
    void startPage(const Job& job, int page);
    void finishJob();
    // Worker side: fetch one page, asking again with the next key or after a wait while the
    // service refuses the key, and hand every point over on the main thread.
    void fetchPage(const UrlForKey& urlFor, const Job& job, int generation);
    // Worker side: one page's answer, asked with the ring's keys: again after a wait while the
    // key is too busy, with the next key when it is spent or invalid. Lost when no key is left
    // (the run is being stopped) or the run ended meanwhile.
    struct KeyedAnswer {
        TencentAnswer answer;
        QString failure; // the request itself failed
        bool lost = false;
    };
    KeyedAnswer askWithKeys(HttpClient& client, const UrlForKey& urlFor);
    static AreaAnswer readAreaAnswer(const TencentAnswer& answer);
    // Worker side: what the page's answer means for its key; true when the same page is to be
    // asked again.
    bool askAgain(const TencentAnswer& answer, const QString& key, int* busyAnswers);
    // Worker side: waits until the moment, or less when the run or the workers end; false then.
    bool waitUntil(TencentKeyRing::Clock::time_point moment) const;
    void stopWithoutKeys();
    void addRowOnMainThread(const Job& job, const PointRecord& record);

    TencentKeyRing m_keys;
    int m_pageIndex = 0;
    std::atomic<int> m_total{0};
    // Changes whenever a job's first page is requested, so a late answer of an earlier job
    // cannot set the page count of the current one.
    std::atomic<int> m_generation{0};
    // Pages of the current job whose workers have not finished yet.
    std::atomic<int> m_pendingPages{0};
};
