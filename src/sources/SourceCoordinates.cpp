#include "sources/SourceCoordinates.h"

#include "sources/SourceCatalog.h"

#include <cmath>

namespace SourceCoordinates {

std::optional<CoordinateFrame> frameOf(SourceId id) {
    switch (id) {
    case SourceId::Amap: // location.lng, location.lat of the JavaScript API
        return CoordinateFrame{GeoSystem::Gcj02, false};
    case SourceId::Tencent: // the x column has always held location.lat
        return CoordinateFrame{GeoSystem::Gcj02, true};
    case SourceId::Baidu: // the page's Mercator metres, turned into BD-09 degrees on intake
        return CoordinateFrame{GeoSystem::Bd09, false};
    case SourceId::Tianditu: // "lonlat" in CGCS2000, which agrees with WGS-84 to centimetres
        return CoordinateFrame{GeoSystem::Wgs84, false};
    case SourceId::Map360:
    case SourceId::Sogou:
    case SourceId::Mapbar:
        break;
    }
    return std::nullopt;
}

std::optional<LngLat> gcj02Position(const QString& sourceLabel, const QString& x,
                                    const QString& y) {
    const std::optional<SourceId> source = SourceCatalog::fromLabel(sourceLabel);
    if (!source)
        return std::nullopt;
    const std::optional<CoordinateFrame> frame = frameOf(*source);
    if (!frame)
        return std::nullopt;
    bool xOk = false;
    bool yOk = false;
    const double xValue = x.trimmed().toDouble(&xOk);
    const double yValue = y.trimmed().toDouble(&yOk);
    if (!xOk || !yOk)
        return std::nullopt;
    return gcj02Position(*frame, xValue, yValue);
}

std::optional<LngLat> gcj02Position(const CoordinateFrame& frame, double x, double y) {
    const LngLat point = frame.xIsLatitude ? LngLat{y, x} : LngLat{x, y};
    if (!std::isfinite(point.lng) || !std::isfinite(point.lat) || std::abs(point.lng) > 180 ||
        std::abs(point.lat) > 90)
        return std::nullopt;
    // Services write 0,0 for a place they cannot place; nothing collected lies there.
    if (point.lng == 0 && point.lat == 0)
        return std::nullopt;
    return GeoConversion::toGcj02(frame.system, point);
}

} // namespace SourceCoordinates
