#include "sources/tianditu/TiandituDriver.h"

#include "common/JsonText.h"
#include "common/TextHelpers.h"
#include "net/HttpClient.h"
#include "net/ServiceHosts.h"
#include "net/UrlEncoding.h"
#include "sources/SourceCatalog.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
constexpr int kPageSize = 300;
}

const SourceTraits& TiandituDriver::sourceTraits() {
    static constexpr SourceTraits traits{
        .id = SourceId::Tianditu, .tickIntervalMs = 1000, .injectsLibraryOnLoad = true};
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

void TiandituDriver::splitLonLat(const QString& lonlat, QString& x, QString& y) {
    QString text = lonlat;
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    const QStringList pieces = splitText(text, QStringLiteral(" "));
    x.clear();
    y.clear();
    if (pieces.size() == 2) {
        x = pieces.at(0);
        y = pieces.at(1);
    }
}

void TiandituDriver::tick() {
    m_context.log(QString::number(SourceCatalog::number(SourceId::Tianditu)) +
                  QStringLiteral("tianPageIndex:") + QString::number(m_pageIndex));
    if (detectDead(DeadLimit))
        return;
    const Job& job = primarySlot().job;
    fetchPage(buildRequestUrl(m_context.hosts().base(QStringLiteral("tianditu")), job.city,
                              job.district, job.keyword, m_pageIndex * kPageSize));
    ++m_pageIndex;
}

void TiandituDriver::fetchPage(const QString& url) {
    try {
        HttpClient client;
        QString failure;
        const QString body = fetchPageText(client, url, &failure);
        if (body.isEmpty() && !failure.isEmpty())
            return m_context.requestFailed(failure);
        bool unreadable = false;
        const QJsonObject answer = parseAnswer(body, &unreadable);
        if (unreadable)
            return m_context.requestFailed(unreadableAnswerReason());
        // The service's own refusal (key, quota) comes with a return code other than 100.
        if (const QString code = jsonText(answer.value(u"returncode"));
            !code.isEmpty() && code != u"100")
            return m_context.requestFailed(QStringLiteral("天地图返回错误 ") + code +
                                           QStringLiteral("：") + jsonText(answer.value(u"msg")));
        const QJsonValue pois = answer.value(u"pois");
        if (!pois.isArray() || pois.toArray().isEmpty())
            return;
        const QJsonArray list = pois.toArray();
        m_context.log(QStringLiteral("pois count ") + QString::number(list.size()));
        for (const QJsonValue& element : list) {
            if (!m_context.isRunning())
                return; // the run stopped on one of this page's records
            if (!element.isObject())
                continue;
            const QJsonObject poi = element.toObject();
            QString x;
            QString y;
            if (poi.contains(u"lonlat"))
                splitLonLat(jsonText(poi.value(u"lonlat")), x, y);
            // The job is read per point: intake may not change it, but a stop may.
            offerPoint(primarySlot().job,
                       {jsonText(poi.value(u"name")), jsonText(poi.value(u"phone")),
                        jsonText(poi.value(u"address")), x, y, QString()});
        }
    } catch (const std::exception& e) {
        m_context.log(QStringLiteral("tianditu page dropped: ") + QString::fromUtf8(e.what()));
    }
}

bool TiandituDriver::detectDead(int limit) {
    return countWatchdogFired(limit, false, QStringLiteral("find it dead step="));
}
