/*
 * Serves the Mapbar page and its list. The city comes alone in c, while the district rides as a
 * prefix of the keyword in k and is split off by the city table. The matches are then paged and
 * written as Mapbar-style objects.
 */
#include "MapbarSearch.h"

#include "Paging.h"
#include "PoiCatalog.h"
#include "SimAssets.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxRows = 50;

QJsonObject poiJson(const Poi& p) {
    // The serial is padded to at least six digits: 42 gives MB000042, and 100001 gives MB100001
    // without truncation.
    return QJsonObject{{u"id"_s, u"MB%1"_s.arg(p.serial, 6, 10, QChar(u'0'))},
                       {u"name"_s, p.name},
                       {u"tel"_s, p.tel},
                       {u"address"_s, p.fullAddress()},
                       {u"category"_s, p.keyword}};
}

} // namespace

SimReply MapbarSearch::page(const ServiceRequest&) {
    return SimReply::html(SimAssets::page(u"mapbar_search.html"_s));
}

SimReply MapbarSearch::list(const ServiceRequest& request) {
    const PoiCatalog& catalog = PoiCatalog::instance();
    const QString city = request.param(u"c"_s).trimmed();
    const auto [district, keyword] =
        catalog.cities().splitDistrictPrefix(city, request.param(u"k"_s).trimmed());
    const QList<const Poi*> points =
        city.isEmpty() ? QList<const Poi*>() : catalog.find(city, district, keyword);

    // rn=200 becomes 50 and rn=0 becomes 1.
    const int rows = std::clamp(request.intParam(u"rn"_s, 10), 1, kMaxRows);
    const int pageIndex = std::max(1, request.intParam(u"pn"_s, 1));
    QJsonArray pois;
    for (const Poi* p : pageOf(points, pageIndex, rows))
        pois.append(poiJson(*p));
    const QJsonObject body{
        {u"total"_s, points.size()}, {u"pn"_s, pageIndex}, {u"rn"_s, rows}, {u"pois"_s, pois}};
    return SimReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
}
