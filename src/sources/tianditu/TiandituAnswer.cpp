/*
 * Reads one answer text into either a failure or the service's total and points. A parse failure
 * or a refusing return code stops it before any point is read. Otherwise each object in the pois
 * list becomes a point, with its "lonlat" split into x and y.
 */
#include "sources/tianditu/TiandituAnswer.h"

#include "common/JsonText.h"
#include "common/TextHelpers.h"
#include "sources/JsonAnswer.h"

#include <QJsonArray>
#include <QJsonObject>

TiandituAnswer TiandituAnswer::read(const QString& text) {
    TiandituAnswer result;
    // A broken text returns at once, with no total and no points.
    const QJsonObject answer = JsonAnswer::parse(text, &result.failure);
    if (!result.failure.isEmpty())
        return result;
    // The service's own refusal (key, quota) comes with a return code other than 100.
    if (const QString code = jsonText(answer.value(u"returncode"));
        !code.isEmpty() && code != u"100") {
        result.failure = QStringLiteral("天地图返回错误 ") + code + QStringLiteral("：") +
                         jsonText(answer.value(u"msg"));
        return result;
    }
    bool totalRead = false;
    // The count is read through its text, so a number and a numeric string both work. An
    // unreadable or negative count leaves the total at -1.
    const qint64 total = jsonText(answer.value(u"count")).toLongLong(&totalRead);
    if (totalRead && total >= 0)
        result.total = total;
    const QJsonArray list = answer.value(u"pois").toArray();
    // Counts every entry, including those that are not objects and are skipped below.
    result.entryCount = list.size();
    for (const QJsonValue& element : list) {
        if (!element.isObject())
            continue;
        const QJsonObject poi = element.toObject();
        QString x;
        QString y;
        // Without "lonlat", x and y stay empty, but the point is still kept.
        if (poi.contains(u"lonlat"))
            splitLonLat(jsonText(poi.value(u"lonlat")), x, y);
        result.points << PointRecord{.title = jsonText(poi.value(u"name")),
                                     .phone = jsonText(poi.value(u"phone")),
                                     .address = jsonText(poi.value(u"address")),
                                     .x = x,
                                     .y = y,
                                     .url = {}};
    }
    return result;
}

void TiandituAnswer::splitLonLat(const QString& lonlat, QString& x, QString& y) {
    QString text = lonlat;
    // One pass turns a doubled blank into one, so "113.1  22.5" splits into two pieces.
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    const QStringList pieces = splitText(text, QStringLiteral(" "));
    // Cleared first, so the caller's earlier values never survive a bad text.
    x.clear();
    y.clear();
    // A blank at either end leaves one piece empty: half a coordinate is none.
    if (pieces.size() == 2 && !pieces.at(0).isEmpty() && !pieces.at(1).isEmpty()) {
        x = pieces.at(0);
        y = pieces.at(1);
    }
}
