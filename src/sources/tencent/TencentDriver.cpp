#include "sources/tencent/TencentDriver.h"

#include "common/JsonText.h"
#include "net/HttpClient.h"
#include "net/ServiceHosts.h"
#include "net/UrlEncoding.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
constexpr int kPageSize = 20;
constexpr int kMaxPages = 10;
} // namespace

const SourceTraits& TencentDriver::sourceTraits() {
    static constexpr SourceTraits traits{.id = SourceId::Tencent,
                                         .tickIntervalMs = 500,
                                         .expandsDistricts = true,
                                         .cityInput = SourceTraits::CityInput::BlanksRemoved,
                                         .needsServiceKey = true,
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

void TencentDriver::tick() {
    const JobSlot& slot = primarySlot();
    const Job job = slot.job;
    const QString key = m_context.serviceKey();
    titleWatchdogFired(DeadLimit);
    if (slot.step <= FirstPage) {
        primarySlot().step = Paging;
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

// The page is requested for the job the tick began with; the district comes from the slot.
void TencentDriver::startPage(const Job& tickJob, const QString& key, int page) {
    const Job job{tickJob.city, primarySlot().job.district, tickJob.keyword};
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
        client.setAbortFlag(&m_workers.abortFlag());
        QString failure;
        const QString body = fetchPageText(client, url, &failure);
        bool unreadable = false;
        const QJsonObject answer = parseAnswer(body, &unreadable);
        if (body.isEmpty() && !failure.isEmpty())
            return reportFailure(failure);
        if (unreadable)
            return reportFailure(unreadableAnswerReason());
        // The service's own refusal (key format, quota, ...): status other than 0 with a message.
        if (const int status = answer.value(u"status").toInt(0); status != 0)
            return reportFailure(QStringLiteral("腾讯地图返回错误 %1：%2")
                                     .arg(status)
                                     .arg(jsonText(answer.value(u"message"))));
        if (!body.contains(QStringLiteral("query ok")))
            return;
        if (!answer.contains(u"data"))
            return;
        int current = m_total.load();
        if (generation == m_generation.load() && current <= 0 && answer.contains(u"count"))
            m_total.compare_exchange_strong(current, answer.value(u"count").toInt());
        const QJsonArray points = answer.value(u"data").toArray();
        for (const QJsonValue& element : points) {
            if (!element.isObject())
                continue;
            const QJsonObject point = element.toObject();
            PointRecord record;
            if (point.contains(u"location")) {
                const QJsonObject location = point.value(u"location").toObject();
                record.x = jsonText(location.value(u"lat"));
                record.y = jsonText(location.value(u"lng"));
            }
            if (!m_context.isRunning() || m_workers.aborted())
                return;
            record.title = jsonText(point.value(u"title"));
            record.phone = jsonText(point.value(u"tel"));
            record.address = jsonText(point.value(u"address"));
            m_workers.runOnMainThread([=, this] { addRowOnMainThread(job, record); });
        }
    } catch (const std::exception&) {
        // The rest of the page is lost; the watchdog ends a job that stops delivering.
    }
}

// From a worker: the run's failure count lives on the main thread.
void TencentDriver::reportFailure(const QString& reason) {
    if (m_workers.aborted())
        return;
    m_workers.runOnMainThread([this, reason] {
        if (!m_workers.aborted() && m_context.isRunning())
            m_context.requestFailed(reason);
    });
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
