#pragma once

#include "sources/FetchWorkers.h"
#include "sources/RunState.h"

#include <QString>

#include <atomic>

class MainCore;

// Tencent place-search driver: one page request of 20 points per tick, each fetched by a worker
// thread that hands its points to record intake on the main thread.
class TOBJTengxunAPI {
public:
    explicit TOBJTengxunAPI(MainCore& core);
    ~TOBJTengxunAPI();

    void processDituTengxun(const QString& city, const QString& keyword, const QString& key);
    void trigerThread(const QString& city, const QString& keyword, const QString& key);
    static QString buildQqUrl(const QString& baseUrl, const QString& keyword,
                              const QString& region, const QString& key, int page);

    int qqPageIndex() const { return m_qqPageIndex; }
    // Waits until every page worker has finished (tests, shutdown).
    void waitForWorkers() { m_workers.stopAndWait(false); }

private:
    void startPage(const QString& city, const QString& keyword, const QString& key, int page);
    void finishJob();
    // Worker side: fetch one page and hand every point over on the main thread.
    void fetchPage(const QString& url, const Job& job, int generation);
    void addRowSync(const Job& job, const QString& title, const QString& tel,
                    const QString& address, const QString& x, const QString& y);

    MainCore& m_core;
    int m_qqPageIndex = 0;
    // Changes whenever a job's first page is requested, so a late answer of an earlier job
    // cannot set the page count of the current one.
    std::atomic<int> m_generation{0};
    // Pages of the current job whose workers have not finished yet.
    std::atomic<int> m_pendingPages{0};
    FetchWorkers m_workers;
};
