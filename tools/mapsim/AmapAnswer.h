#pragma once

#include "SimReply.h"

#include <QJsonObject>

// The envelope of the Amap web service answers: status "1" with info "OK", or status "0" with
// an error info such as "INVALID_USER_KEY".
class AmapAnswer {
public:
    static SimReply ok(const QJsonObject& members);
    static SimReply error(const QString& info, const QString& infocode);
    static SimReply invalidKey();
    // A coordinate pair as the service writes it, "lng,lat"; a missing value is "NaN".
    static QString lngLat(double lng, double lat);
};
