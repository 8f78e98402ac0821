/*
 * Serves the simulated Baidu map. Requests that carry newmap get a JSON search result, and all
 * others get the home page. The search splits wd into city, district and keyword with the city
 * table, asks the catalogue for the matching points and takes page pn, counted from 0, of 10 rows.
 * The reply is written by hand so that content comes before result, and then every non-ASCII
 * character is escaped.
 */
#include "BaiduSearch.h"

#include "BaiduMercator.h"
#include "Paging.h"
#include "PoiCatalog.h"
#include "SimAssets.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Points per page of the search answer.
constexpr int kRows = 10;

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QJsonArray& array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Non-ASCII characters only occur inside JSON strings, so escaping them all keeps it valid.
QByteArray escapeNonAscii(const QByteArray& json) {
    // Walks UTF-16 units, so a character outside the basic plane becomes two escapes of a
    // surrogate pair, which JSON readers join again.
    const QString text = QString::fromUtf8(json);
    QByteArray out;
    // A three-byte UTF-8 character grows to a six-byte escape, so twice the input size is enough
    // for text made of such characters.
    out.reserve(json.size() * 2);
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            out.append(char(c.unicode()));
        else
            out.append(u"\\u%1"_s.arg(c.unicode(), 4, 16, QChar(u'0')).toLatin1());
    }
    return out;
}

QJsonObject pointJson(const Poi& p) {
    const auto [x, y] = BaiduMercator::fromLngLat(p.lng, p.lat);
    QJsonObject point{
        {u"name"_s, p.name},
        {u"addr"_s, p.fullAddress()},
        {u"uid"_s, u"%1"_s.arg(p.serial, 24, 16, QChar(u'0'))},
        {u"x"_s, p.baiduX.isNull() ? QJsonValue(qint64(std::llround(x * 100))) : p.baiduX},
        {u"y"_s, p.baiduY.isNull() ? QJsonValue(qint64(std::llround(y * 100))) : p.baiduY},
    };
    // A point without a telephone number has no tel member at all.
    if (!p.tel.isEmpty())
        point.insert(u"tel"_s, p.tel);
    return point;
}

QJsonObject currentCity(const CityInfo* city) {
    // Without a known city the answer names the whole country with code 1.
    if (!city)
        return QJsonObject{{u"code"_s, 1}, {u"name"_s, u"全国"_s}};
    return QJsonObject{{u"code"_s, city->adcode},
                       {u"name"_s, city->name},
                       {u"up_province_name"_s, city->province}};
}

SimReply searchAnswer(const ServiceRequest& request) {
    const PoiCatalog& catalog = PoiCatalog::instance();
    const QString words = request.param(u"wd"_s);
    const SearchTerms terms = catalog.cities().splitSearchWords(words);
    const QList<const Poi*> points = catalog.findInCity(terms);
    // The first search (qt=s) carries no pn; the client's own re-fetches of it add one.
    const int pageNumber = std::max(0, request.intParam(u"pn"_s, 0));

    QJsonArray content;
    for (const Poi* p : pageOf(points, pageNumber + 1, kRows))
        content.append(pointJson(*p));
    // count is the number of points on this page, while total counts every match.
    const QJsonObject result{{u"count"_s, content.size()},
                             {u"page_num"_s, pageNumber},
                             {u"total"_s, points.size()},
                             {u"type"_s, 11},
                             {u"wd"_s, words}};
    // Written by hand: the clients tell a page with points by the member that comes first.
    QByteArray body = "{";
    // A page without points leaves out content, so its body starts with {"result":.
    if (!content.isEmpty())
        body += "\"content\":" + compact(content) + ",";
    body += "\"result\":" + compact(result) +
            ",\"current_city\":" + compact(currentCity(catalog.cities().city(terms.city))) + "}";
    return SimReply::json(escapeNonAscii(body));
}

} // namespace

SimReply BaiduSearch::answer(const ServiceRequest& request) {
    // Only the presence of newmap is checked; its value is ignored.
    if (request.params.contains(u"newmap"_s))
        return searchAnswer(request);
    return SimReply::html(SimAssets::page(u"baidu_home.html"_s));
}
