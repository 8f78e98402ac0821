/*
 * Fetches Tianditu points one page per tick. processDitu builds the page address from the current
 * job and page index. bd_processData then fetches and parses that page on the calling thread,
 * handing each point to record intake before the index advances. A tick that finds the job dead
 * returns before any request and leaves the page index as it was. An exception while fetching or
 * handing over drops the rest of that page with a log line.
 */
#include "sources/dituTian.h"

#include "common/HttpClient.h"
#include "common/JsonText.h"
#include "common/MyFunction.h"
#include "shell/MainCore.h"
#include "sources/DriverContract.h"
#include "store/RecordIntake.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Points per page: the start offset is page index times this, so page 2 starts at 600. The query
// text below repeats 300 as its count, so the two must change together.
constexpr int kPageSize = 300;
}

QString TOBJTian::buildRequestUrl(const QString& baseUrl, const QString& city,
                                  const QString& district, const QString& keyword, int start) {
    // The job search text: city, district and keyword, each followed by one blank. It goes into
    // the JSON as escaped string content, so a quote in a city or keyword cannot break the query.
    const QString searchText = city + u' ' + district + u' ' + keyword + u' ';
    // Apart from the escaped search text and the start offset, the query is fixed text, identical
    // for every page and job.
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

// Only the first two pieces' positions matter, and only when there are exactly two.
void TOBJTian::splitLonLat(const QString& lonlat, QString& x, QString& y) {
    QString text = lonlat;
    // One pass turns each pair of blanks into one, so "116.3  39.9" still splits into x "116.3"
    // and y "39.9".
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    const QStringList pieces = splitText(text, QStringLiteral(" "));
    x.clear();
    y.clear();
    // Any other piece count leaves both coordinates empty rather than half-filled.
    if (pieces.size() == 2) {
        x = pieces.at(0);
        y = pieces.at(1);
    }
}

void TOBJTian::processDitu() {
    RunState& run = m_core.run();
    m_core.log(QString::number(run.sourceNumber) + QStringLiteral("tianPageIndex:") +
               QString::number(run.tianPageIndex));
    // A dead job ends the tick before the request, and the page index is not advanced.
    if (MyDetectDead(2))
        return;
    const QString url =
        buildRequestUrl(m_core.hosts().base(QStringLiteral("tianditu")), run.job.city,
                        run.job.district, run.job.keyword, run.tianPageIndex * kPageSize);
    // The fetch runs synchronously inside the tick, and its returned text is not used.
    bd_processData(url);
    // Advanced even when the page failed or came back empty, so the next tick asks for the
    // following page. Only the dead check above stops the paging.
    ++run.tianPageIndex;
}

QString TOBJTian::bd_processData(const QString& purl) {
    try {
        HttpClient client;
        const QString text = httpGetText(client, purl, 2);
        const QJsonValue pois = QJsonDocument::fromJson(text.toUtf8()).object().value(u"pois");
        // A body that does not parse gives no object and so no pois array. It is then treated like
        // a missing or empty list: nothing is handed over.
        if (!pois.isArray() || pois.toArray().isEmpty())
            return {};
        const QJsonArray list = pois.toArray();
        m_core.log(QStringLiteral("pois count ") + QString::number(list.size()));
        for (const QJsonValue& element : list) {
            if (!element.isObject())
                continue;
            const QJsonObject poi = element.toObject();
            QString x;
            QString y;
            // A point without lonlat is still handed over, with empty x and y.
            if (poi.contains(u"lonlat"))
                splitLonLat(jsonText(poi.value(u"lonlat")), x, y);
            // Job values are read per point: intake may not change them, but a stop may.
            const Job& job = m_core.run().job;
            // The keyword goes to intake with one trailing blank, and the last field is always
            // empty for this source.
            m_core.intake().addRowToTable(
                jsonText(poi.value(u"name")), jsonText(poi.value(u"phone")),
                jsonText(poi.value(u"address")), job.city, job.keyword + u' ', x, y, QString());
        }
    } catch (const std::exception& e) {
        m_core.log(QStringLiteral("tianditu page dropped: ") + QString::fromUtf8(e.what()));
    }
    return {};
}

// Delegates entirely to the contract's dead counter, passing the limit, false and the log label.
bool TOBJTian::MyDetectDead(int dcLimit) {
    return m_core.contract().countLabelDetectDead(dcLimit, false, QStringLiteral("find it dead step="));
}
