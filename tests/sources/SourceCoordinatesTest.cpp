// Where the map puts a record: each source's x and y texts in its own system, read in the right
// order and brought into GCJ-02.
#include "sources/SourceCatalog.h"
#include "sources/SourceCoordinates.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SourceCoordinates, EverySourcesTextsLandInGcj02) {
    // The reference point; the BD-09 and WGS-84 texts are made from it, so each placed source must
    // convert back to it.
    const LngLat gcj{116.404, 39.915};
    const LngLat bd = GeoConversion::gcj02ToBd09(gcj);
    const LngLat wgs = GeoConversion::gcj02ToWgs84(gcj);
    // Nine decimals keep rounding of the text far below the 1e-5 tolerance.
    const auto text = [](double value) { return QString::number(value, 'f', 9); };
    // Tencent gives latitude first and its spaced longitude text still parses; Tianditu is fed
    // WGS-84 texts as its CGCS2000; text that is not a number, is empty, lies off the globe or is
    // zero places nothing.
    const struct {
        const char* name;
        SourceId source;
        QString x;
        QString y;
        bool placed;
    } rows[] = {
        {"Amap: lng, lat in GCJ-02", SourceId::Amap, u"116.404"_s, u"39.915"_s, true},
        {"Tencent: lat, lng in GCJ-02", SourceId::Tencent, u"39.915"_s, u" 116.404 "_s, true},
        {"Baidu: lng, lat in BD-09", SourceId::Baidu, text(bd.lng), text(bd.lat), true},
        {"Tianditu: lng, lat in CGCS2000", SourceId::Tianditu, text(wgs.lng), text(wgs.lat), true},
        {"360 gives no positions", SourceId::Map360, u"116.404"_s, u"39.915"_s, false},
        {"Sogou gives no positions", SourceId::Sogou, u"116.404"_s, u"39.915"_s, false},
        {"Mapbar gives no positions", SourceId::Mapbar, u"116.404"_s, u"39.915"_s, false},
        {"not a number", SourceId::Amap, u"116.404"_s, u"北纬"_s, false},
        {"empty", SourceId::Amap, QString(), u"39.915"_s, false},
        {"off the globe", SourceId::Amap, u"1164.04"_s, u"39.915"_s, false},
        {"zero for unknown", SourceId::Tianditu, u"0"_s, u"0"_s, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<LngLat> placed =
            SourceCoordinates::gcj02Position(SourceCatalog::label(row.source), row.x, row.y);
        ASSERT_EQ(placed.has_value(), row.placed);
        if (!placed)
            continue;
        // 1e-5 degrees is about a metre.
        EXPECT_NEAR(placed->lng, gcj.lng, 1e-5);
        EXPECT_NEAR(placed->lat, gcj.lat, 1e-5);
    }
    // A label that names no source, and an empty label, place nothing even with valid numbers.
    EXPECT_FALSE(SourceCoordinates::gcj02Position(u"某地图"_s, u"116.4"_s, u"39.9"_s));
    EXPECT_FALSE(SourceCoordinates::gcj02Position(QString(), u"116.4"_s, u"39.9"_s));
}
