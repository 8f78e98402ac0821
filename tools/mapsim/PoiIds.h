#pragma once

#include "Poi.h"

#include <QString>

// The ids the services give a point, each derived from its serial in its own way.
namespace PoiIds {

inline QString tencent(const Poi& p) {
    return QString::number(Q_UINT64_C(7987947683463100000) + quint64(p.serial));
}

inline QString amap(const Poi& p) {
    return QStringLiteral("B0FF%1").arg(p.serial, 6, 10, QChar(u'0'));
}

inline QString tianditu(const Poi& p) {
    return QStringLiteral("%1").arg(p.serial, 16, 16, QChar(u'0')).toUpper();
}

} // namespace PoiIds
