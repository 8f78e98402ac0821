#include "TiandituPoiQuery.h"

#include "PoiCatalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxCount = 300;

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
        {u"hotPointID"_s, u"%1"_s.arg(p.serial, 16, 16, QChar(u'0')).toUpper()},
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
    const SearchTerms terms = catalog.cities().splitSearchWords(keyWord);
    const QList<const Poi*> points = catalog.find(terms.city, terms.district, terms.keyword);

    const int start = std::max(0, query.value(u"start"_s).toInt(0));
    const int count = std::clamp(query.value(u"count"_s).toInt(10), 1, kMaxCount);
    QJsonArray pois;
    for (const Poi* p : points.mid(start, count)) {
        if (p->junkBefore) {
            pois.append(QJsonValue::Null);
            pois.append(7);
        }
        pois.append(pointJson(*p));
    }

    QJsonObject body{{u"resultType"_s, 1}, {u"keyWord"_s, keyWord}};
    if (terms.city == u"北京市"_s)
        body.insert(u"count"_s, QString::number(points.size()));
    else
        body.insert(u"count"_s, points.size());
    if (!pois.isEmpty())
        body.insert(u"pois"_s, pois);
    return SimReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
}
