/*
 * Collects from the place search web service at the "tencent" host base, over HTTP on worker
 * threads, driven by a per-tick call. The first tick of a job requests page 1, whose answer's
 * count becomes the run's shared total. Later ticks either end the job or request one further page
 * each, up to ten. Workers hand each point to the main thread one at a time. A generation counter
 * and a pending-page count stop a job from ending before its pages are delivered, and stop stale
 * workers from touching the next job's state.
 */
#include "sources/dituTengxunAPI.h"

#include "common/HttpClient.h"
#include "common/JsonText.h"
#include "common/MyFunction.h"
#include "shell/MainCore.h"
#include "sources/DriverContract.h"
#include "store/RecordIntake.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>

namespace {
// Matches page_size=20 in the request, so ten pages cap a job at 200 points.
constexpr int kPageSize = 20;
constexpr int kMaxPages = 10;
} // namespace

TOBJTengxunAPI::TOBJTengxunAPI(MainCore& core) : m_core(core) {}

TOBJTengxunAPI::~TOBJTengxunAPI() { m_workers.stopAndWait(true); }

QString TOBJTengxunAPI::buildQqUrl(const QString& baseUrl, const QString& keyword,
                                   const QString& region, const QString& key, int page) {
    return baseUrl + QStringLiteral("/ws/place/v1/search?keyword=") + queryValue(keyword) +
           QStringLiteral("&boundary=region(") + queryValue(region) + QStringLiteral(",0)&key=") +
           queryValue(key) + QStringLiteral("&page_size=20&page_index=") +
           QString::number(page) + QStringLiteral("&orderby=_distance");
}

void TOBJTengxunAPI::processDituTengxun(const QString& city, const QString& keyword,
                                        const QString& key) {
    RunState& run = m_core.run();
    m_core.contract().commonDetectDead(10);
    // A new job: bumping the generation makes workers still running for the previous job leave the
    // total and the pending count alone.
    if (run.step <= 1) {
        run.step = 2;
        m_qqPageIndex = 1;
        run.qqTotal = 0;
        ++m_generation;
        m_pendingPages = 0;
        startPage(city, keyword, key, 1);
    }
    if (run.step != 2)
        return;
    // A total of 0 means page 1 has not been counted yet, so the tick only waits. The -1 set when
    // a job ends also matches neither branch.
    const int total = run.qqTotal.load();
    if (total >= 1 && total <= kPageSize) {
        finishJob();
    } else if (total > kPageSize) {
        trigerThread(city, keyword, key);
    }
}

// Ends the job once its requested pages have all been handed over, so none of its points
// arrives after the next job (or the end of the run).
void TOBJTengxunAPI::finishJob() {
    // The job does not finish while a page is out; the next tick calls this again.
    if (m_pendingPages.load() > 0)
        return;
    m_core.run().qqTotal = -1;
    m_core.contract().commonCompletedQuery();
}

void TOBJTengxunAPI::trigerThread(const QString& city, const QString& keyword,
                                  const QString& key) {
    RunState& run = m_core.run();
    // The ceiling of total over 20. A total of 45 gives 3 pages, so pages 2 and 3 start on two
    // ticks and the third tick finishes.
    const int pageCount = (run.qqTotal.load() - 1) / kPageSize + 1;
    if (m_qqPageIndex < pageCount && m_qqPageIndex < kMaxPages) {
        ++m_qqPageIndex;
        startPage(city, keyword, key, m_qqPageIndex);
        return;
    }
    finishJob();
}

void TOBJTengxunAPI::startPage(const QString& city, const QString& keyword, const QString& key,
                               int page) {
    const Job job{city, m_core.run().job.district, keyword};
    const QString url = buildQqUrl(m_core.hosts().base(QStringLiteral("tencent")),
                                   keyword + u' ', city + job.district, key, page);
    const int generation = m_generation.load();
    ++m_pendingPages;
    m_workers.start([this, url, job, generation] {
        fetchPage(url, job, generation);
        // Only the current job's counter goes down, since a new job resets it to 0 and an old
        // worker would otherwise push it negative.
        if (generation == m_generation.load())
            --m_pendingPages;
    });
}

void TOBJTengxunAPI::fetchPage(const QString& url, const Job& job, int generation) {
    try {
        HttpClient client;
        client.setAbortFlag(&m_workers.abortFlag());
        const QString body = httpGetText(client, url, 2);
        // Any answer without "query ok" is dropped, with neither a count nor points.
        if (!body.contains(QStringLiteral("query ok")))
            return;
        const QJsonObject answer = QJsonDocument::fromJson(body.toUtf8()).object();
        if (!answer.contains(u"data"))
            return;
        std::atomic<int>& qqTotal = m_core.run().qqTotal;
        int current = qqTotal.load();
        // Only the first counted answer of the current job sets the total; compare_exchange keeps
        // a racing worker from overwriting it.
        if (generation == m_generation.load() && current <= 0 && answer.contains(u"count"))
            qqTotal.compare_exchange_strong(current, answer.value(u"count").toInt());
        const QJsonArray points = answer.value(u"data").toArray();
        for (const QJsonValue& element : points) {
            if (!element.isObject())
                continue;
            const QJsonObject point = element.toObject();
            QString x;
            QString y;
            if (point.contains(u"location")) {
                const QJsonObject location = point.value(u"location").toObject();
                x = jsonText(location.value(u"lat"));
                y = jsonText(location.value(u"lng"));
            }
            if (!m_core.form().stopEnabled() || m_workers.aborted())
                return;
            const QString title = jsonText(point.value(u"title"));
            const QString tel = jsonText(point.value(u"tel"));
            const QString address = jsonText(point.value(u"address"));
            // Blocks until the main thread has added the row, so the pending count falls only
            // after every row of the page is in.
            QMetaObject::invokeMethod(
                &m_core, [=, this] { addRowSync(job, title, tel, address, x, y); },
                Qt::BlockingQueuedConnection);
        }
    } catch (const std::exception&) {
        // The rest of the page is lost; the watchdog ends a job that stops delivering.
    }
}

// Points are labelled with the job that requested their page, not with whatever job is
// current when a slow page arrives.
void TOBJTengxunAPI::addRowSync(const Job& job, const QString& title, const QString& tel,
                                const QString& address, const QString& x, const QString& y) {
    // Checked again on the main thread, since the run may have stopped while the call was queued.
    if (m_workers.aborted() || !m_core.form().stopEnabled())
        return;
    // A delivered point is progress for the title watchdog, so a job still delivering is kept.
    m_core.run().lastRowTitle = title;
    m_core.intake().addRowToTable(title, tel, address, job.city, job.keyword + u' ', x, y,
                                  QString());
}
