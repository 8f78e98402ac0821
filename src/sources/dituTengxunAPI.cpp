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
    if (run.step <= 1) {
        run.step = 2;
        m_qqPageIndex = 1;
        run.qqTotal = 0;
        ++m_generation;
        startPage(city, keyword, key, 1);
    }
    if (run.step != 2)
        return;
    const int total = run.qqTotal.load();
    if (total >= 1 && total <= kPageSize) {
        run.qqTotal = -1;
        m_core.contract().commonCompletedQuery();
    } else if (total > kPageSize) {
        trigerThread(city, keyword, key);
    }
}

void TOBJTengxunAPI::trigerThread(const QString& city, const QString& keyword,
                                  const QString& key) {
    RunState& run = m_core.run();
    const int pageCount = (run.qqTotal.load() - 1) / kPageSize + 1;
    if (m_qqPageIndex < pageCount && m_qqPageIndex < kMaxPages) {
        ++m_qqPageIndex;
        startPage(city, keyword, key, m_qqPageIndex);
        return;
    }
    run.qqTotal = -1;
    m_core.contract().commonCompletedQuery();
}

void TOBJTengxunAPI::startPage(const QString& city, const QString& keyword, const QString& key,
                               int page) {
    const QString url = buildQqUrl(m_core.hosts().base(QStringLiteral("tencent")),
                                   keyword + u' ', city + m_core.run().job.district, key, page);
    const int generation = m_generation.load();
    m_workers.start([this, url, generation] { fetchPage(url, generation); });
}

void TOBJTengxunAPI::fetchPage(const QString& url, int generation) {
    try {
        HttpClient client;
        client.setAbortFlag(&m_workers.abortFlag());
        const QString body = httpGetText(client, url, 2);
        if (!body.contains(QStringLiteral("query ok")))
            return;
        const QJsonObject answer = QJsonDocument::fromJson(body.toUtf8()).object();
        if (!answer.contains(u"data"))
            return;
        std::atomic<int>& qqTotal = m_core.run().qqTotal;
        int current = qqTotal.load();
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
            QMetaObject::invokeMethod(
                &m_core, [=, this] { addRowSync(title, tel, address, x, y); },
                Qt::BlockingQueuedConnection);
        }
    } catch (const std::exception&) {
        // The rest of the page is lost; the watchdog ends a job that stops delivering.
    }
}

void TOBJTengxunAPI::addRowSync(const QString& title, const QString& tel, const QString& address,
                                const QString& x, const QString& y) {
    if (m_workers.aborted() || !m_core.form().stopEnabled())
        return;
    RunState& run = m_core.run();
    // A delivered point is progress for the title watchdog, so a job still delivering is kept.
    run.lastRowTitle = title;
    m_core.intake().addRowToTable(title, tel, address, run.job.city, run.job.keyword + u' ', x,
                                  y, QString());
}
