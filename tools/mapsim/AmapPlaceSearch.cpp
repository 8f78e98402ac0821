/*
 * Answers the three Amap place searches from the POI catalogue: by city and keyword, around a
 * centre, or inside a rectangle. Each one checks for the injected invalid-key fault first, then
 * checks its own location parameter and asks the catalogue for every match. It hands the full list
 * to pageAnswer, which clamps offset and page, cuts one page out with pageOf and wraps it in the
 * OK envelope together with the total count. Bad location input yields INVALID_PARAMS with
 * infocode 20000.
 */
#include "AmapPlaceSearch.h"

#include "AmapAnswer.h"
#include "AreaParam.h"
#include "Paging.h"
#include "PoiCatalog.h"
#include "PoiIds.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxPageSize = 50;
constexpr int kMaxPageIndex = 100;

QJsonObject poiJson(const Poi& p) {
    const CityTable& cities = PoiCatalog::instance().cities();
    const CityInfo* city = cities.city(p.city);
    // The district is only looked up inside a known city; when either is unknown the adcode is
    // written as "0".
    const DistrictInfo* district = city ? city->district(p.district) : nullptr;
    return QJsonObject{
        {u"id"_s, PoiIds::amap(p)},
        {u"name"_s, p.name},
        {u"type"_s, p.keyword},
        {u"tel"_s, p.tel},
        {u"address"_s, p.street},
        {u"location"_s, AmapAnswer::lngLat(p.lng, p.lat)},
        {u"pname"_s, city ? city->province : QString()},
        {u"cityname"_s, p.city},
        {u"adname"_s, p.district},
        {u"adcode"_s, QString::number(district ? district->adcode : 0)},
    };
}

SimReply pageAnswer(const ServiceRequest& request, const QList<const Poi*>& points) {
    // Out-of-range paging is clamped rather than refused: offset=200&page=0 becomes a page size of
    // 50 and index 1, and a request without them gets 20 and 1.
    const int pageSize = std::clamp(request.intParam(u"offset"_s, 20), 1, kMaxPageSize);
    const int pageIndex = std::clamp(request.intParam(u"page"_s, 1), 1, kMaxPageIndex);
    QJsonArray pois;
    for (const Poi* p : pageOf(points, pageIndex, pageSize))
        pois.append(poiJson(*p));
    // The count is the number of all matches, not the number on this page.
    return AmapAnswer::ok({{u"count"_s, QString::number(points.size())}, {u"pois"_s, pois}});
}

} // namespace

SimReply AmapPlaceSearch::textSearch(const ServiceRequest& request) {
    if (request.fault == FaultMode::InvalidKey)
        return AmapAnswer::invalidKey();
    // City and keywords are trimmed, so blanks around them do not stop a match.
    const QList<const Poi*> points = PoiCatalog::instance().find(
        request.param(u"city"_s).trimmed(), QString(), request.param(u"keywords"_s).trimmed());
    return pageAnswer(request, points);
}

SimReply AmapPlaceSearch::polygonSearch(const ServiceRequest& request) {
    if (request.fault == FaultMode::InvalidKey)
        return AmapAnswer::invalidKey();
    // "lng,lat|lng,lat": the rectangle's south-west and north-east corners.
    const std::optional<SearchArea> area =
        parseArea(request.param(u"polygon"_s), CornerOrder::LngLat);
    // parseArea also accepts four numbers separated only by commas, so the bar is checked here to
    // require the service's two-corner form.
    if (!area || !request.param(u"polygon"_s).contains(u'|'))
        return AmapAnswer::error(u"INVALID_PARAMS"_s, u"20000"_s);
    return pageAnswer(request, PoiCatalog::instance().findInArea(
                                   request.param(u"keywords"_s).trimmed(), *area));
}

SimReply AmapPlaceSearch::aroundSearch(const ServiceRequest& request) {
    if (request.fault == FaultMode::InvalidKey)
        return AmapAnswer::invalidKey();
    const QStringList centre = request.param(u"location"_s).split(u',');
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    bool lngOk = false;
    bool latOk = false;
    // Exactly two parts are required: "113.3,23.1" passes, while "113.3" leaves lngOk false and
    // gets the error below.
    const double lng = centre.size() == 2 ? centre[0].toDouble(&lngOk) : nan;
    const double lat = centre.size() == 2 ? centre[1].toDouble(&latOk) : nan;
    if (!lngOk || !latOk || std::isnan(lng) || std::isnan(lat))
        return AmapAnswer::error(u"INVALID_PARAMS"_s, u"20000"_s);
    // The radius defaults to 3000 metres and is clamped to 0..50000, so 80000 becomes 50000.
    const double radius = std::clamp(request.intParam(u"radius"_s, 3000), 0, 50000);
    const QList<const Poi*> points =
        PoiCatalog::instance().findNear(request.param(u"keywords"_s).trimmed(), lng, lat, radius);
    return pageAnswer(request, points);
}
