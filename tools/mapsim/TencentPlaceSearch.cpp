/*
 * Imitates the Tencent place search. It checks the key and parameters, then searches either a
 * region (a city and district named in text) or a rectangle. It caps the matches, takes the
 * requested page and writes the JSON answer. pointJson builds each row, with administrative
 * details from the city table. requestId gives equal parameters an equal id.
 */
#include "TencentPlaceSearch.h"

#include "AreaParam.h"
#include "Paging.h"
#include "PoiIds.h"
#include "PoiCatalog.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The count written below reports every match, but only the first 200 are paged.
constexpr int kMaxPointsPerQuery = 200;
constexpr int kMaxPageSize = 20;
constexpr int kDefaultPageSize = 10;

// A value that is not an array is written as an object. A non-object gives "{}".
QByteArray compact(const QJsonValue& value) {
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

SimReply failure(int status, const QString& message) {
    const QJsonObject body{
        {u"status"_s, status}, {u"message"_s, message}, {u"request_id"_s, u"0"_s}};
    return SimReply::json(compact(body));
}

QJsonObject pointJson(const Poi& p, const CityInfo* city) {
    // A point whose city or district is not in the table gets adcode 0, and an empty province when
    // its city is unknown.
    const DistrictInfo* district = city ? city->district(p.district) : nullptr;
    return QJsonObject{
        {u"id"_s, PoiIds::tencent(p)},
        {u"title"_s, p.name},
        {u"address"_s, p.fullAddress()},
        // The service writes a single blank when a place has no telephone.
        {u"tel"_s, p.tel.isEmpty() ? u" "_s : p.tel},
        {u"category"_s, p.keyword},
        {u"type"_s, 0},
        {u"location"_s, QJsonObject{{u"lat"_s, p.lat}, {u"lng"_s, p.lng}}},
        {u"ad_info"_s, QJsonObject{{u"adcode"_s, district ? district->adcode : 0},
                                   {u"province"_s, city ? city->province : QString()},
                                   {u"city"_s, p.city},
                                   {u"district"_s, p.district}}},
    };
}

// "rectangle(lat_sw,lng_sw,lat_ne,lng_ne)": the south-west corner, then the north-east one,
// latitude first.
std::optional<SearchArea> rectangleOf(const QString& boundary) {
    // The greedy capture takes everything between "rectangle(" and the last ")", which parseArea
    // then reads latitude first.
    static const QRegularExpression pattern(u"^rectangle\\((.*)\\)$"_s);
    const QRegularExpressionMatch match = pattern.match(boundary);
    if (!match.hasMatch())
        return std::nullopt;
    return parseArea(match.captured(1), CornerOrder::LatLng);
}

QString requestId(const ServiceRequest& request) {
    // The id is the first 20 hex digits of the MD5 of keyword, boundary, page_index and page_size
    // joined together. The key plays no part.
    const QString seed = request.param(u"keyword"_s) + request.param(u"boundary"_s) +
                         request.param(u"page_index"_s) + request.param(u"page_size"_s);
    return QString::fromLatin1(
        QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Md5).toHex().left(20));
}

} // namespace

SimReply TencentPlaceSearch::answer(const ServiceRequest& request) {
    // Failures are checked in this order: missing key (311), then the invalid-key fault (190),
    // then bad parameters (310).
    if (request.param(u"key"_s).trimmed().isEmpty())
        return failure(311, u"key格式错误"_s);
    if (request.fault == FaultMode::InvalidKey)
        return failure(190, u"无效的key"_s);

    // Accepts region(<text>,0) or region(<text>,1). The greedy capture runs up to the comma before
    // the trailing flag, and the flag is ignored.
    static const QRegularExpression regionPattern(u"^region\\((.+),[01]\\)$"_s);
    const QString boundary = request.param(u"boundary"_s);
    const QRegularExpressionMatch region = regionPattern.match(boundary);
    const std::optional<SearchArea> rectangle = rectangleOf(boundary);
    const QString keyword = request.param(u"keyword"_s).trimmed();
    // A boundary that is neither form, or a keyword that is empty after trimming, gives 310.
    if ((!region.hasMatch() && !rectangle) || keyword.isEmpty())
        return failure(310, u"请求参数信息有误"_s);

    const PoiCatalog& catalog = PoiCatalog::instance();
    QString cityName;
    QList<const Poi*> points;
    if (rectangle) {
        points = catalog.findInArea(keyword, *rectangle);
    } else {
        // The city table splits the region text into a city and a district, which find uses as its
        // filters.
        const auto [regionCity, districtName] = catalog.cities().splitRegion(region.captured(1));
        cityName = regionCity;
        points = catalog.find(cityName, districtName, keyword);
    }

    // page_size is held between 1 and 20, so 50 becomes 20 and 0 becomes 1.
    const int pageSize =
        std::clamp(request.intParam(u"page_size"_s, kDefaultPageSize), 1, kMaxPageSize);
    const int pageIndex = std::max(1, request.intParam(u"page_index"_s, 1));

    QJsonArray data;
    for (const Poi* p : pageOf(points.mid(0, kMaxPointsPerQuery), pageIndex, pageSize)) {
        // A row marked junkBefore gets a null element written just before it in data.
        if (p->junkBefore)
            data.append(QJsonValue::Null);
        data.append(pointJson(*p, catalog.cities().city(p->city)));
    }

    // Written by hand to keep the service's member order: status and message come first.
    QByteArray body = "{\"status\":0,\"message\":\"query ok\",\"count\":";
    body += QByteArray::number(points.size());
    body += ",\"request_id\":\"" + requestId(request).toLatin1() + "\",\"data\":";
    body += compact(data);
    // An area search names no region.
    if (!rectangle)
        body += ",\"region\":" + compact(QJsonObject{{u"title"_s, cityName}});
    body += "}";
    return SimReply::json(body);
}
