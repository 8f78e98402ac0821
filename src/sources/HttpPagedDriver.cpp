#include "sources/HttpPagedDriver.h"

#include "net/HttpClient.h"
#include "net/HttpTextFetch.h"
#include "sources/JobSlot.h"

void HttpPagedDriver::prepareClient(HttpClient& client) const {
    client.setReadTimeoutMs(serviceReadTimeoutMs());
    client.setAbortFlag(&m_workers.abortFlag());
    // A stop or a signal ends the run: its page on the way is of no use any more.
    client.setAbortCheck([this] { return !m_context.isRunning(); });
    client.setMaxBodyBytes(HttpClient::kServiceMaxBodyBytes);
}

QString HttpPagedDriver::fetchPageText(HttpClient& client, const QString& url, QString* failure) {
    constexpr int Attempts = 2;
    return httpGetText(client, url, Attempts, failure);
}

void HttpPagedDriver::offerPoint(const Job& job, const PointRecord& record) {
    m_context.offerRecord(job, record);
}

void HttpPagedDriver::reportFailure(const QString& reason) {
    if (m_workers.aborted())
        return;
    m_workers.runOnMainThread([this, reason] {
        if (!m_workers.aborted() && m_context.isRunning())
            m_context.requestFailed(reason);
    });
}

void HttpPagedDriver::logFromWorker(const QString& text) {
    if (m_workers.aborted())
        return;
    m_workers.runOnMainThread([this, text] { m_context.log(text); });
}

HttpPagedDriver::AreaAnswer HttpPagedDriver::fetchAreaPage(HttpClient& client,
                                                           const QString& url) {
    QString failure;
    const QString body = fetchPageText(client, url, &failure);
    if (body.isEmpty() && !failure.isEmpty())
        return AreaAnswer{.failure = failure};
    return readAreaAnswer(body);
}

std::optional<QPointF> HttpPagedDriver::lngLat(const QString& lng, const QString& lat) {
    bool lngRead = false, latRead = false;
    const QPointF at(lng.toDouble(&lngRead), lat.toDouble(&latRead));
    if (!lngRead || !latRead)
        return std::nullopt;
    return at;
}

void HttpPagedDriver::resetAreaSearch() {
    m_area.reset();
    ++m_areaGeneration;
}

void HttpPagedDriver::tickAreaJob() {
    if (m_area.pageAsked)
        return; // a slow page is not an empty one; a hung one ends at the read time-out
    const Job job = primarySlot().job;
    if (m_area.wantsPage())
        return requestAreaPage(job, m_area.askNextPage());
    endAreaJob(job, m_area, areaRule().limits());
}

void HttpPagedDriver::requestAreaPage(const Job& job, int page) {
    const int generation = ++m_areaGeneration;
    m_workers.start([this, job, page, generation, url = areaPageUrl(job, page)] {
        AreaAnswer answer;
        try {
            HttpClient client;
            prepareClient(client);
            answer = fetchAreaPage(client, url);
        } catch (const std::exception& e) {
            answer = AreaAnswer{.failure = QString::fromUtf8(e.what())};
        }
        if (m_workers.aborted())
            return;
        m_workers.runOnMainThread([&] { takeAreaPage(job, page, generation, answer); });
    });
}

void HttpPagedDriver::takeAreaPage(const Job& job, int page, int generation,
                                   const AreaAnswer& answer) {
    if (generation != m_areaGeneration.load() || m_workers.aborted())
        return;
    m_area.pageAsked = false;
    if (!m_context.isRunning() || answer.lost)
        return;
    if (!answer.failure.isEmpty()) {
        // The rest of the area is lost with this page; the run's end counts the failure.
        m_area.pageFailed();
        m_context.requestFailed(answer.failure);
        return;
    }
    m_area.pageAnswered(areaRule(), *job.area, int(answer.points.size()), answer.count);
    // A split area's first page is searched again in its pieces; where its places lie tells
    // where to cut.
    if (m_area.next == AreaSplitRule::Next::Split && page == 1) {
        for (const PointRecord& point : answer.points)
            if (const std::optional<QPointF> at = areaPosition(point))
                m_area.sample.append(*at);
        return;
    }
    for (const PointRecord& point : answer.points) {
        if (!m_context.isRunning())
            return; // the run stopped on one of this page's records
        offerPoint(job, point);
    }
}
