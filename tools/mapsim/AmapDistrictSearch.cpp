/*
 * Answers the district search from the catalogue's city table. The keywords name one city, and the
 * subdistrict depth decides how far the tree below it is unfolded. Every level is built by the
 * same node helper, so city, district and business area objects share one set of members and
 * differ only in level, adcode and children.
 */
#include "AmapDistrictSearch.h"

#include "AmapAnswer.h"
#include "PoiCatalog.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

QJsonObject node(const QString& name, const QString& level, int adcode, double lng, double lat,
                 const QJsonArray& children) {
    return QJsonObject{{u"name"_s, name},
                       {u"level"_s, level},
                       {u"adcode"_s, adcode ? QString::number(adcode) : QString()},
                       {u"center"_s, AmapAnswer::lngLat(lng, lat)},
                       {u"districts"_s, children}};
}

QJsonArray areasOf(const DistrictInfo& district) {
    QJsonArray areas;
    for (const BusinessArea& area : district.areas)
        areas.append(node(area.name, u"biz_area"_s, 0, area.lng, area.lat, {}));
    return areas;
}

QJsonObject cityNode(const CityInfo& city, int depth) {
    QJsonArray districts;
    // Depth 0 gives the city with an empty list, 1 adds its districts with empty lists, and 2 or
    // more also fills in their business areas; 3 gives the same tree as 2.
    if (depth >= 1) {
        for (const DistrictInfo& d : city.districts)
            districts.append(node(d.name, u"district"_s, d.adcode, d.lng, d.lat,
                                  depth >= 2 ? areasOf(d) : QJsonArray()));
    }
    return node(city.name, u"city"_s, city.adcode, city.lng, city.lat, districts);
}

} // namespace

SimReply AmapDistrictSearch::answer(const ServiceRequest& request) {
    if (request.fault == FaultMode::InvalidKey)
        return AmapAnswer::invalidKey();
    const CityInfo* city =
        PoiCatalog::instance().cities().city(request.param(u"keywords"_s).trimmed());
    QJsonArray found;
    if (city)
        found.append(cityNode(*city, request.intParam(u"subdistrict"_s, 1)));
    // The count is sent as a string, like the other numbers in the envelope.
    return AmapAnswer::ok({{u"count"_s, QString::number(found.size())}, {u"districts"_s, found}});
}
