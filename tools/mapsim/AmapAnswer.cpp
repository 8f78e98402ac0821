/*
 * Builds the JSON envelopes that the simulated Amap services answer with. A success adds status,
 * info and infocode to the given members, an error carries only those three, and coordinates are
 * written as the service's "lng,lat" text.
 */
#include "AmapAnswer.h"

#include <QJsonDocument>

#include <cmath>

using namespace Qt::StringLiterals;

SimReply AmapAnswer::ok(const QJsonObject& members) {
    // The envelope is inserted after copying, so a caller's member with one of these names is
    // overwritten.
    QJsonObject body = members;
    body.insert(u"status"_s, u"1"_s);
    body.insert(u"info"_s, u"OK"_s);
    body.insert(u"infocode"_s, u"10000"_s);
    return SimReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

SimReply AmapAnswer::error(const QString& info, const QString& infocode) {
    const QJsonObject body{{u"status"_s, u"0"_s}, {u"info"_s, info}, {u"infocode"_s, infocode}};
    return SimReply::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

SimReply AmapAnswer::invalidKey() {
    return error(u"INVALID_USER_KEY"_s, u"10001"_s);
}

QString AmapAnswer::lngLat(double lng, double lat) {
    const auto text = [](double v) {
        // Uses up to 15 significant digits with no trailing zeros: lngLat(113.3, NaN) gives
        // "113.3,NaN".
        return std::isnan(v) ? u"NaN"_s : QString::number(v, 'g', 15);
    };
    return text(lng) + u","_s + text(lat);
}
