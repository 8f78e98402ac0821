/*
 * Answers the census control query. It looks up the keyword's places in the catalog, either by
 * city and district or inside a bounds rectangle. Each place is listed with the ids every service
 * derives from its serial, so tests can compare their exports with the truth.
 */
#include "PlaceCensus.h"

#include "AreaParam.h"
#include "PoiCatalog.h"
#include "PoiIds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The error keeps the JSON content type, carries its message under "error" and uses status 400.
SimReply badRequest(const QByteArray& message) {
    SimReply reply = SimReply::json(QJsonDocument(QJsonObject{{u"error"_s, QString::fromUtf8(message)}})
                                        .toJson(QJsonDocument::Compact));
    reply.status = 400;
    return reply;
}

} // namespace

SimReply PlaceCensus::answer(const ServiceRequest& request) {
    const QString city = request.param(u"city"_s).trimmed();
    const QString district = request.param(u"district"_s).trimmed();
    const QString keyword = request.param(u"keyword"_s).trimmed();
    // Only the keyword is required; city and district may be empty.
    if (keyword.isEmpty())
        return badRequest("keyword is required");
    std::optional<SearchArea> bounds;
    // The parameter's presence, not its text, switches to the rectangle search, so a bounds value
    // that fails to parse is an error rather than being ignored.
    if (request.params.contains(u"bounds"_s)) {
        bounds = parseArea(request.param(u"bounds"_s), CornerOrder::LngLat);
        if (!bounds)
            return badRequest("bounds must be west,south,east,north in degrees");
    }
    // Within bounds, in the order the area searches answer.
    const PoiCatalog& catalog = PoiCatalog::instance();
    QJsonArray places;
    // The area search takes neither city nor district, so the check below applies both filters to
    // either list; an empty value filters nothing.
    for (const Poi* p : bounds ? catalog.findInArea(keyword, *bounds)
                               : catalog.find(city, district, keyword)) {
        if ((!city.isEmpty() && p->city != city) || (!district.isEmpty() && p->district != district))
            continue;
        places.append(QJsonObject{{u"serial"_s, p->serial},
                                  {u"tencentId"_s, PoiIds::tencent(*p)},
                                  {u"amapId"_s, PoiIds::amap(*p)},
                                  {u"tiandituId"_s, PoiIds::tianditu(*p)},
                                  {u"name"_s, p->name},
                                  {u"tel"_s, p->tel},
                                  {u"address"_s, p->fullAddress()},
                                  {u"district"_s, p->district},
                                  {u"lng"_s, p->lng},
                                  {u"lat"_s, p->lat}});
    }
    // count is the number of places left after the filter.
    const QJsonObject body{{u"city"_s, city},
                           {u"keyword"_s, keyword},
                           {u"count"_s, places.size()},
                           {u"places"_s, places}};
    return SimReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
}
