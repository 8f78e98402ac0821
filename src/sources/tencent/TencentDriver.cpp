#include "sources/tencent/TencentDriver.h"

#include "common/JsonText.h"
#include "common/RunClock.h"
#include "net/HttpClient.h"
#include "net/ServiceHosts.h"
#include "net/UrlEncoding.h"
#include "sources/tencent/TencentAnswer.h"

#include <algorithm>
#include <thread>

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

void TencentDriver::resetForRun() {
    HttpPagedDriver::resetForRun();
    m_total = 0;
    m_keys.reset(m_context.serviceKeys(), m_context.spentServiceKeys(), m_context.clock());
}

QString TencentDriver::buildSearchUrl(const QString& baseUrl, const QString& keyword,
                                      const QString& region, const QString& key, int page) {
    return baseUrl + QStringLiteral("/ws/place/v1/search?keyword=") + queryValue(keyword) +
           QStringLiteral("&boundary=region(") + queryValue(region) + QStringLiteral(",0)&key=") +
           queryValue(key) + QStringLiteral("&page_size=20&page_index=") + QString::number(page) +
           QStringLiteral("&orderby=_distance");
}

QString TencentDriver::buildAreaSearchUrl(const QString& baseUrl, const QString& keyword,
                                          const SearchArea& area, int page) {
    const auto degrees = [](double value) { return QString::number(value, 'f', 6); };
    const QString rectangle = QStringLiteral("rectangle(") + degrees(area.south) + u',' +
                              degrees(area.west) + u',' + degrees(area.north) + u',' +
                              degrees(area.east) + u')';
    return baseUrl + QStringLiteral("/ws/place/v1/search?keyword=") + queryValue(keyword) +
           QStringLiteral("&boundary=") + queryValue(rectangle) +
           QStringLiteral("&page_size=20&page_index=") + QString::number(page);
}

const AreaSplitRule::Limits& TencentDriver::areaLimits() {
    // 10 pages of 20 at most; split a little below the cap, where the service's count wavers.
    // A split area's pieces are cut for 140 places (seven pages): a piece the first page's 20
    // places misjudged by a third still ends below the threshold.
    static constexpr AreaSplitRule::Limits limits{
        .pageSize = kPageSize, .maxPoints = kPageSize * kMaxPages, .splitAt = 180,
        .smallestSideMetres = 200, .pieceTarget = 140};
    return limits;
}

QString TencentDriver::areaPageUrl(const Job& job, int page) const {
    return buildAreaSearchUrl(m_context.hosts().base(QStringLiteral("tencent")), job.keyword,
                              *job.area, page);
}

// The key goes last, per attempt: the ring chooses it, and asks again as a refusal requires.
HttpPagedDriver::AreaAnswer TencentDriver::fetchAreaPage(HttpClient& client, const QString& url) {
    const KeyedAnswer keyed = askWithKeys(
        client, [&url](const QString& key) -> QString {
            return url + QStringLiteral("&key=") + queryValue(key);
        });
    if (keyed.lost)
        return AreaAnswer{.lost = true};
    if (!keyed.failure.isEmpty())
        return AreaAnswer{.failure = keyed.failure};
    return readAreaAnswer(keyed.answer);
}

// The answer's points carry lat in x, lng in y.
std::optional<QPointF> TencentDriver::areaPosition(const PointRecord& point) const {
    return lngLat(point.y, point.x);
}

HttpPagedDriver::AreaAnswer TencentDriver::readAreaAnswer(const QString& body) const {
    return readAreaAnswer(TencentAnswer::read(body));
}

HttpPagedDriver::AreaAnswer TencentDriver::readAreaAnswer(const TencentAnswer& answer) {
    return AreaAnswer{.failure = answer.failure, .count = answer.count, .points = answer.points};
}

void TencentDriver::tick() {
    if (primarySlot().job.area)
        return tickAreaJob();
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
        startPage(job, 1);
    }
    if (slot.step != Paging)
        return;
    const int total = m_total.load();
    if (total >= 1 && total <= kPageSize)
        finishJob();
    else if (total > kPageSize)
        requestNextPage(job);
}

// Ends the job once its requested pages have all been handed over, so none of its points
// arrives after the next job (or the end of the run).
void TencentDriver::finishJob() {
    if (m_pendingPages.load() > 0)
        return;
    m_total = -1;
    completeJob();
}

void TencentDriver::requestNextPage(const Job& job) {
    const int pageCount = (m_total.load() - 1) / kPageSize + 1;
    if (m_pageIndex < pageCount && m_pageIndex < kMaxPages) {
        ++m_pageIndex;
        startPage(job, m_pageIndex);
        return;
    }
    finishJob();
}

void TencentDriver::startPage(const Job& job, int page) {
    // The key is the worker's choice, per attempt.
    UrlForKey urlFor = [base = m_context.hosts().base(QStringLiteral("tencent")),
                        keyword = QString(job.keyword + u' '),
                        region = QString(job.city + job.district),
                        page](const QString& key) {
        return buildSearchUrl(base, keyword, region, key, page);
    };
    const int generation = m_generation.load();
    ++m_pendingPages;
    m_workers.start([this, urlFor = std::move(urlFor), job, generation] {
        fetchPage(urlFor, job, generation);
        if (generation == m_generation.load())
            --m_pendingPages;
    });
}

TencentDriver::KeyedAnswer TencentDriver::askWithKeys(HttpClient& client,
                                                      const UrlForKey& urlFor) {
    KeyedAnswer keyed;
    int busyAnswers = 0;
    QString busyKey; // a key that was too busy is asked again itself, after a wait
    for (bool again = true; again;) {
        QString key = busyKey;
        if (key.isEmpty()) {
            const std::optional<TencentKeyRing::Lease> lease = m_keys.take();
            if (!lease) {
                stopWithoutKeys();
                return KeyedAnswer{.lost = true};
            }
            if (!waitUntil(lease->notBefore))
                return KeyedAnswer{.lost = true};
            key = lease->key;
        }
        QString failure;
        const QString body = fetchPageText(client, urlFor(key), &failure);
        if (body.isEmpty() && !failure.isEmpty())
            return KeyedAnswer{.failure = failure};
        keyed.answer = TencentAnswer::read(body);
        again = askAgain(keyed.answer, key, &busyAnswers);
        busyKey = again && keyed.answer.keyVerdict == TencentAnswer::KeyVerdict::Busy ? key
                                                                                       : QString();
        if (m_workers.aborted() || !m_context.isRunning())
            return KeyedAnswer{.lost = true};
    }
    return keyed;
}

void TencentDriver::fetchPage(const UrlForKey& urlFor, const Job& job, int generation) {
    try {
        HttpClient client;
        prepareClient(client);
        const KeyedAnswer keyed = askWithKeys(client, urlFor);
        if (keyed.lost)
            return;
        if (!keyed.failure.isEmpty())
            return reportFailure(keyed.failure);
        const TencentAnswer& answer = keyed.answer;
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

bool TencentDriver::askAgain(const TencentAnswer& answer, const QString& key, int* busyAnswers) {
    const QString named = QStringLiteral("密钥 ") + TencentKeyRing::shortName(key);
    switch (answer.keyVerdict) {
    case TencentAnswer::KeyVerdict::Usable:
        return false;
    case TencentAnswer::KeyVerdict::Busy: {
        // Backoff of 1 s, 2 s, 4 s at the run's pace; the last busy answer is a failed request.
        if (++*busyAnswers >= BusyTries)
            return false;
        const int waitMs = m_context.clock().span(1000 << (*busyAnswers - 1));
        return waitUntil(TencentKeyRing::Clock::now() + std::chrono::milliseconds(waitMs));
    }
    case TencentAnswer::KeyVerdict::Spent:
        if (m_keys.markSpent(key)) {
            const QString text = named + QStringLiteral(" 今日额度已用完");
            m_workers.runOnMainThread([this, key, text] {
                m_context.serviceKeySpent(key);
                if (m_context.isRunning())
                    m_context.showStatus(text);
                m_context.log(text);
            });
        }
        return true;
    case TencentAnswer::KeyVerdict::Invalid:
        if (m_keys.markInvalid(key)) {
            const QString text = named + QStringLiteral(" 无效：") + answer.message;
            m_workers.runOnMainThread([this, text] {
                if (m_context.isRunning())
                    m_context.showStatus(text);
                m_context.log(text);
            });
        }
        return true;
    }
    return false;
}

bool TencentDriver::waitUntil(TencentKeyRing::Clock::time_point moment) const {
    using namespace std::chrono_literals;
    for (;;) {
        if (m_workers.aborted() || !m_context.isRunning())
            return false;
        const auto now = TencentKeyRing::Clock::now();
        if (now >= moment)
            return true;
        // In short steps, so that a stop is not kept waiting by a backoff.
        std::this_thread::sleep_for(std::min<TencentKeyRing::Clock::duration>(moment - now, 20ms));
    }
}

void TencentDriver::stopWithoutKeys() {
    const QString reason = m_keys.exhaustedReason();
    m_workers.runOnMainThread([this, reason] {
        if (!m_workers.aborted() && m_context.isRunning())
            m_context.serviceKeysExhausted(reason);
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
