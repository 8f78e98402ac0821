#include "sources/tianditu/TiandituDriver.h"

#include "common/JsonText.h"
#include "net/HttpClient.h"
#include "sources/JobSlot.h"
#include "net/ServiceHosts.h"
#include "net/UrlEncoding.h"
#include "sources/SourceCatalog.h"
#include "sources/tianditu/TiandituAnswer.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kPageSize = 300;
// The service's highest `start`: a query has at most two pages of 300, whatever its count says.
constexpr int kLastStart = 300;
} // namespace

const SourceTraits& TiandituDriver::sourceTraits() {
    static constexpr SourceTraits traits{.id = SourceId::Tianditu,
                                         .tickIntervalMs = 1000,
                                         .searchesAreas = true,
                                         .usesBrowser = false,
                                         .injectsLibraryOnLoad = true};
    return traits;
}

QString TiandituDriver::buildRequestUrl(const QString& baseUrl, const QString& city,
                                        const QString& district, const QString& keyword,
                                        int start) {
    // The job search text goes into the JSON as escaped string content, so a quote in a city or
    // keyword cannot break the query.
    const QString searchText = Job{city, district, keyword}.searchText();
    const QString postStr = QStringLiteral("{\"yingjiType\":0,\"sourceType\":0,\"keyWord\":\"") +
                            jsonStringContent(searchText) +
                            QStringLiteral("\",\"level\":10,\"mapBound\":\"110.87265,21.82071,"
                                           "114.38828,22.27131\",\"queryType\":1,\"start\":") +
                            QString::number(start) +
                            QStringLiteral(",\"count\":300,\"queryTerminal\":10000}");
    // As a query value, so '&', '#', '+' and '%' in a keyword stay part of it.
    return baseUrl + QStringLiteral("/data/qpoi?postStr=") + queryValue(postStr) +
           QStringLiteral("&type=query");
}

QString TiandituDriver::buildAreaRequestUrl(const QString& baseUrl, const QString& keyword,
                                            const SearchArea& area, int start) {
    const auto degrees = [](double value) { return QString::number(value, 'f', 6); };
    const QString bound = degrees(area.west) + u',' + degrees(area.south) + u',' +
                          degrees(area.east) + u',' + degrees(area.north);
    const QString postStr = QStringLiteral("{\"keyWord\":\"") + jsonStringContent(keyword) +
                            QStringLiteral("\",\"level\":") + QString::number(levelFitting(area)) +
                            QStringLiteral(",\"mapBound\":\"") + bound +
                            QStringLiteral("\",\"queryType\":2,\"start\":") +
                            QString::number(start) +
                            QStringLiteral(",\"count\":300,\"queryTerminal\":10000}");
    return baseUrl + QStringLiteral("/data/qpoi?postStr=") + queryValue(postStr) +
           QStringLiteral("&type=query");
}

// A map window about 1000 pixels wide: at level z the world's 360 degrees take 256 * 2^z pixels.
int TiandituDriver::levelFitting(const SearchArea& area) {
    const double width = std::max(area.width(), area.height());
    if (width <= 0)
        return 18;
    const int level = int(std::floor(std::log2(360.0 * 1000 / 256 / width)));
    return std::clamp(level, 1, 18);
}

const AreaSplitRule::Limits& TiandituDriver::areaLimits() {
    // Two pages of 300 at most (the last start is 300); split a little below the cap. A split
    // area's pieces are cut for 280 places, so most take one page of 300.
    static constexpr AreaSplitRule::Limits limits{.pageSize = kPageSize,
                                                  .maxPoints = kLastStart + kPageSize,
                                                  .splitAt = 540,
                                                  .smallestSideMetres = 200,
                                                  .pieceTarget = 280};
    return limits;
}

QString TiandituDriver::areaPageUrl(const Job& job, int page) const {
    return buildAreaRequestUrl(m_context.hosts().base(QStringLiteral("tianditu")), job.keyword,
                               *job.area, (page - 1) * kPageSize);
}

// The answer's points carry lng in x, lat in y.
std::optional<QPointF> TiandituDriver::areaPosition(const PointRecord& point) const {
    return lngLat(point.x, point.y);
}

HttpPagedDriver::AreaAnswer TiandituDriver::readAreaAnswer(const QString& body) const {
    TiandituAnswer answer = TiandituAnswer::read(body);
    return AreaAnswer{.failure = answer.failure,
                      .count = answer.total >= 0 ? std::optional<qint64>(answer.total)
                                                 : std::nullopt,
                      .points = std::move(answer.points)};
}

bool TiandituDriver::isLastPage(int start, qint64 total) {
    return start >= kLastStart || (total >= 0 && qint64(start) + kPageSize >= total);
}

TiandituDriver::~TiandituDriver() {
    m_workers.stopAndWait(true);
}

void TiandituDriver::resetForRun() {
    HttpPagedDriver::resetForRun();
    m_pageIndex = 0;
    m_lastPageIn = false;
    ++m_run;
}

void TiandituDriver::tick() {
    if (primarySlot().job.area)
        return tickAreaJob();
    // While a page is on its way the job waits for it; the page's ticks do not count towards
    // the job's end, so a slow answer is not taken for an empty one.
    if (m_workers.running() > 0)
        return;
    m_context.log(QString::number(SourceCatalog::number(SourceId::Tianditu)) +
                  QStringLiteral("tianPageIndex:") + QString::number(m_pageIndex));
    // Every page of the job is in: asking further would only bring empty pages.
    if (m_lastPageIn) {
        m_lastPageIn = false;
        primarySlot().deadTicks = 0;
        completeJob();
        return;
    }
    if (detectDead(DeadLimit))
        return;
    // Past the last page the job only waits for the watchdog, which ends it.
    if (m_pageIndex * kPageSize > kLastStart)
        return;
    const Job job = primarySlot().job;
    const int start = m_pageIndex * kPageSize;
    const QString url = buildRequestUrl(m_context.hosts().base(QStringLiteral("tianditu")),
                                        job.city, job.district, job.keyword, start);
    ++m_pageIndex;
    m_workers.start([this, url, job, run = m_run.load(), start] { fetchPage(url, job, run, start); });
}

void TiandituDriver::fetchPage(const QString& url, const Job& job, int run, int start) {
    try {
        HttpClient client;
        prepareClient(client);
        QString failure;
        const QString body = fetchPageText(client, url, &failure);
        if (body.isEmpty() && !failure.isEmpty())
            return reportFailure(failure);
        const TiandituAnswer answer = TiandituAnswer::read(body);
        if (!answer.failure.isEmpty())
            return reportFailure(answer.failure);
        const bool lastPage = isLastPage(start, answer.total);
        if (answer.entryCount == 0 && !lastPage)
            return;
        if (answer.entryCount > 0)
            logFromWorker(QStringLiteral("pois count ") + QString::number(answer.entryCount));
        // The page in one hand-over; its points are labelled with the job that asked for it.
        // The job waits for its page (the tick asks nothing while a page is on its way), so the
        // job that asked is still the current one here.
        m_workers.runOnMainThread([&] {
            for (const PointRecord& point : answer.points) {
                if (m_workers.aborted() || !m_context.isRunning() || run != m_run.load())
                    return; // the run stopped on one of this page's records
                offerPoint(job, point);
            }
            if (lastPage && !m_workers.aborted() && run == m_run.load())
                m_lastPageIn = true;
        });
    } catch (const std::exception& e) {
        logFromWorker(QStringLiteral("tianditu page dropped: ") + QString::fromUtf8(e.what()));
    }
}

bool TiandituDriver::detectDead(int limit) {
    return countWatchdogFired(limit, false, QStringLiteral("find it dead step="));
}
