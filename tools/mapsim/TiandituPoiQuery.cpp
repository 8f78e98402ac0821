/*
 * Answers a POI query by first rejecting an invalid-key fault and any request without a JSON
 * object in postStr and type=query. It then splits keyWord into city, district and keyword, and
 * searches the catalog by those names, or, for queryType 2, by the last word inside the mapBound
 * view. It cuts one page out of the matches using start and count and writes each point as JSON.
 * The reply carries the total match count, not the page size. Failures return a JSON body holding
 * returncode and msg.
 */
#include "TiandituPoiQuery.h"

#include "AreaParam.h"
#include "PoiCatalog.h"
#include "PoiIds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Upper bound for count. Any count asked for is clamped into 1..300.
constexpr int kMaxCount = 300;
constexpr int kQueryInView = 2;
// Highest start a search in view still pages from. A start of 301 returns an empty page even when
// matches remain.
constexpr int kMaxViewStart = 300;

// The view of a search in view: "minx,miny,maxx,maxy" (longitudes, then latitudes) in
// mapBound, with a map level of 1 to 18. Nothing when either is missing or malformed.
std::optional<SearchArea> viewOf(const QJsonObject& query) {
    // Going through toVariant accepts the level as a number or a numeric string. A missing level
    // becomes 0 and is rejected.
    const int level = query.value(u"level"_s).toVariant().toInt();
    if (level < 1 || level > 18)
        return std::nullopt;
    return parseArea(query.value(u"mapBound"_s).toString(), CornerOrder::LngLat);
}

// The point's own lonLatStyle picks the separator, and OneBlank falls through to the single blank
// below. Each coordinate keeps up to 15 significant digits.
QString lonLatText(const Poi& p) {
    const QString lng = QString::number(p.lng, 'g', 15);
    const QString lat = QString::number(p.lat, 'g', 15);
    switch (p.lonLatStyle) {
    case LonLatStyle::TwoBlanks:
        return lng + u"  "_s + lat;
    case LonLatStyle::Comma:
        return lng + u","_s + lat;
    case LonLatStyle::OneBlank:
        break;
    }
    return lng + u" "_s + lat;
}

QJsonObject pointJson(const Poi& p) {
    return QJsonObject{
        {u"name"_s, p.name},
        {u"address"_s, p.fullAddress()},
        {u"phone"_s, p.tel},
        {u"lonlat"_s, lonLatText(p)},
        {u"hotPointID"_s, PoiIds::tianditu(p)},
        {u"ename"_s, QString()},
        {u"eaddress"_s, QString()},
    };
}

SimReply failure(const QString& code, const QString& message) {
    return SimReply::json(QJsonDocument(QJsonObject{{u"returncode"_s, code}, {u"msg"_s, message}})
                              .toJson(QJsonDocument::Compact));
}

} // namespace

SimReply TiandituPoiQuery::answer(const ServiceRequest& request) {
    if (request.fault == FaultMode::InvalidKey)
        return failure(u"403"_s, u"权限验证失败"_s);
    const QJsonDocument post = QJsonDocument::fromJson(request.param(u"postStr"_s).toUtf8());
    if (!post.isObject() || request.param(u"type"_s) != u"query"_s)
        return failure(u"400"_s, u"参数错误"_s);

    const QJsonObject query = post.object();
    const QString keyWord = query.value(u"keyWord"_s).toString();
    const PoiCatalog& catalog = PoiCatalog::instance();
    // The view is parsed only for queryType 2. Without a view, views stays empty and the name
    // search is used.
    const bool inView = query.value(u"queryType"_s).toVariant().toInt() == kQueryInView;
    const std::optional<SearchArea> view = inView ? viewOf(query) : std::nullopt;
    if (inView && !view)
        return failure(u"400"_s, u"参数错误"_s);
    const SearchTerms terms = catalog.cities().splitSearchWords(keyWord);
    // A search in view takes the last word as the keyword: the view, not a city or district
    // named before it, decides where.
    const QList<const Poi*> points = view ? catalog.findInArea(terms.keyword, *view)
                                          : catalog.find(terms.city, terms.district, terms.keyword);

    // A negative start becomes 0, and a missing count becomes 10. For example, start 20 and count
    // 10 over 25 matches gives a page of 5 points.
    const int start = std::max(0, query.value(u"start"_s).toInt(0));
    const int count = std::clamp(query.value(u"count"_s).toInt(10), 1, kMaxCount);
    // The search in view pages no further than its last start.
    const QList<const Poi*> slice =
        view && start > kMaxViewStart ? QList<const Poi*>() : points.mid(start, count);
    QJsonArray pois;
    for (const Poi* p : slice) {
        // A flagged point is preceded by a null and the number 7, so the array can be longer than
        // the slice.
        if (p->junkBefore) {
            pois.append(QJsonValue::Null);
            pois.append(7);
        }
        pois.append(pointJson(*p));
    }

    QJsonObject body{{u"resultType"_s, 1}, {u"keyWord"_s, keyWord}};
    // The count is the size of the whole match list, not of the page.
    if (!view && terms.city == u"北京市"_s)
        body.insert(u"count"_s, QString::number(points.size()));
    else
        body.insert(u"count"_s, points.size());
    if (!pois.isEmpty())
        body.insert(u"pois"_s, pois);
    return SimReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
}
