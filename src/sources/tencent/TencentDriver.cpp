#include "sources/tencent/TencentDriver.h"

#include "common/JsonText.h"
#include "net/HttpClient.h"
#include "net/ServiceHosts.h"
#include "net/UrlEncoding.h"
#include "sources/tencent/TencentAnswer.h"

namespace {
constexpr int kPageSize = 20;
constexpr int kMaxPages = 10;
} // namespace

const SourceTraits& TencentDriver::sourceTraits() {
    static constexpr SourceTraits traits{.id = SourceId::Tencent,
                                         .tickIntervalMs = 500,
                                         .expandsDistricts = true,
                                         .searchesAreas = true,
                                         .cityInput = SourceTraits::CityInput::BlanksRemoved,
                                         .needsServiceKey = true,
                                         .usesBrowser = false,
                                         .keepsPageDollarOnLoad = true};
    return traits;
}

TencentDriver::~TencentDriver() {
    m_workers.stopAndWait(true);
}

QString TencentDriver::buildSearchUrl(const QString& baseUrl, const QString& keyword,
                                      const QString& region, const QString& key, int page) {
    return baseUrl + QStringLiteral("/ws/place/v1/search?keyword=") + queryValue(keyword) +
           QStringLiteral("&boundary=region(") + queryValue(region) + QStringLiteral(",0)&key=") +
           queryValue(key) + QStringLiteral("&page_size=20&page_index=") + QString::number(page) +
           QStringLiteral("&orderby=_distance");
}

QString TencentDriver::buildAreaSearchUrl(const QString& baseUrl, const QString& keyword,
                                          const SearchArea& area, const QString& key, int page) {
    const auto degrees = [](double value) { return QString::number(value, 'f', 6); };
    const QString rectangle = QStringLiteral("rectangle(") + degrees(area.south) + u',' +
                              degrees(area.west) + u',' + degrees(area.north) + u',' +
                              degrees(area.east) + u')';
    return baseUrl + QStringLiteral("/ws/place/v1/search?keyword=") + queryValue(keyword) +
           QStringLiteral("&boundary=") + queryValue(rectangle) + QStringLiteral("&key=") +
           queryValue(key) + QStringLiteral("&page_size=20&page_index=") + QString::number(page);
}

const AreaSplitRule::Limits& TencentDriver::areaLimits() {
    // 10 pages of 20 at most; split a little below the cap, where the service's count wavers.
    static constexpr AreaSplitRule::Limits limits{
        .pageSize = kPageSize, .maxPoints = kPageSize * kMaxPages, .splitAt = 180,
        .smallestSideMetres = 200};
    return limits;
}

QString TencentDriver::areaPageUrl(const Job& job, int page) const {
    return buildAreaSearchUrl(m_context.hosts().base(QStringLiteral("tencent")), job.keyword,
                              *job.area, m_context.serviceKey(), page);
}

HttpPagedDriver::AreaAnswer TencentDriver::readAreaAnswer(const QString& body) const {
    TencentAnswer answer = TencentAnswer::read(body);
    return AreaAnswer{answer.failure, answer.count, std::move(answer.points)};
}

void TencentDriver::tick() {
    if (primarySlot().job.area)
        return tickAreaJob();
    const QString key = m_context.serviceKey();
    // The watchdog may end the job and install the next one, so the job is read after it. While
    // a page is on its way it waits: a slow service is not one that found nothing, and a hung
    // one ends at the read time-out as a failed request of the job.
    if (m_pendingPages.load() == 0)
        titleWatchdogFired(DeadLimit);
    JobSlot& slot = primarySlot();
    const Job job = slot.job;
    if (slot.step <= FirstPage) {
        slot.step = Paging;
        m_pageIndex = 1;
        m_total = 0;
        ++m_generation;
        m_pendingPages = 0;
        startPage(job, key, 1);
    }
    if (slot.step != Paging)
        return;
    const int total = m_total.load();
    if (total >= 1 && total <= kPageSize)
        finishJob();
    else if (total > kPageSize)
        requestNextPage(job, key);
}

// Ends the job once its requested pages have all been handed over, so none of its points
// arrives after the next job (or the end of the run).
void TencentDriver::finishJob() {
    if (m_pendingPages.load() > 0)
        return;
    m_total = -1;
    completeJob();
}

void TencentDriver::requestNextPage(const Job& job, const QString& key) {
    const int pageCount = (m_total.load() - 1) / kPageSize + 1;
    if (m_pageIndex < pageCount && m_pageIndex < kMaxPages) {
        ++m_pageIndex;
        startPage(job, key, m_pageIndex);
        return;
    }
    finishJob();
}

void TencentDriver::startPage(const Job& job, const QString& key, int page) {
    const QString url = buildSearchUrl(m_context.hosts().base(QStringLiteral("tencent")),
                                       job.keyword + u' ', job.city + job.district, key, page);
    const int generation = m_generation.load();
    ++m_pendingPages;
    m_workers.start([this, url, job, generation] {
        fetchPage(url, job, generation);
        if (generation == m_generation.load())
            --m_pendingPages;
    });
}

void TencentDriver::fetchPage(const QString& url, const Job& job, int generation) {
    try {
        HttpClient client;
        prepareClient(client);
        QString failure;
        const QString body = fetchPageText(client, url, &failure);
        if (body.isEmpty() && !failure.isEmpty())
            return reportFailure(failure);
        const TencentAnswer answer = TencentAnswer::read(body);
        if (!answer.failure.isEmpty())
            return reportFailure(answer.failure);
        int current = m_total.load();
        if (generation == m_generation.load() && current <= 0 && answer.count)
            m_total.compare_exchange_strong(current, *answer.count);
        if (!m_context.isRunning() || m_workers.aborted())
            return;
        // The page in one hand-over; each point checks the run again.
        m_workers.runOnMainThread([&] {
            for (const PointRecord& record : answer.points)
                addRowOnMainThread(job, record);
        });
    } catch (const std::exception&) {
        // The rest of the page is lost; the watchdog ends a job that stops delivering.
    }
}

// Points are labelled with the job that requested their page, not with whatever job is
// current when a slow page arrives.
void TencentDriver::addRowOnMainThread(const Job& job, const PointRecord& record) {
    if (m_workers.aborted() || !m_context.isRunning())
        return;
    // A delivered point is progress for the title watchdog, so a job still delivering is kept.
    primarySlot().lastRowTitle = record.title;
    offerPoint(job, record);
}
