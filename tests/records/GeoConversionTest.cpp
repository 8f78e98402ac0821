/*
 * Tests GeoConversion's conversions among the WGS-84, GCJ-02 and BD-09 coordinate systems.
 * metresBetween turns a longitude/latitude difference into approximate metres with a flat-earth
 * scale, and the round-trip test uses it as its tolerance measure. The tests check fixed outputs
 * for one point. They also check that conversions move points in China by more than 50 m and that
 * the inverses bring them back within 3 m. Points outside China must pass through the WGS-84 to
 * GCJ-02 step unchanged.
 */
#include "records/GeoConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Ground distance of two nearby points, in metres.
double metresBetween(LngLat a, LngLat b) {
    // A degree of longitude shrinks by the cosine of the mean latitude. The constants are
    // approximate metres per degree of longitude at the equator and per degree of latitude. Near
    // latitude 39.9 the cosine is about 0.77, so 0.001 degrees of longitude is roughly 85 m.
    const double latRad = (a.lat + b.lat) / 2 * std::numbers::pi / 180;
    const double dx = (a.lng - b.lng) * 111320.0 * std::cos(latRad);
    const double dy = (a.lat - b.lat) * 110540.0;
    return std::hypot(dx, dy);
}

} // namespace

// Published outputs of the public formulas for the point 116.404, 39.915 (Beijing).
TEST(GeoConversion, KnownPointsMatchThePublishedFormulas) {
    const LngLat in{116.404, 39.915};
    const struct {
        const char* name;
        LngLat (*convert)(LngLat);
        LngLat expected;
    } rows[] = {
        {"WGS-84 to GCJ-02", GeoConversion::wgs84ToGcj02, {116.41024449916938, 39.91640428150164}},
        {"GCJ-02 to BD-09", GeoConversion::gcj02ToBd09, {116.41036949371029, 39.92133699351021}},
        {"BD-09 to GCJ-02", GeoConversion::bd09ToGcj02, {116.39762729119315, 39.90865673957631}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const LngLat out = row.convert(in);
        // A tolerance of 1e-9 degrees is about a tenth of a millimetre, so the formulas must agree
        // to nearly full double precision.
        EXPECT_NEAR(out.lng, row.expected.lng, 1e-9);
        EXPECT_NEAR(out.lat, row.expected.lat, 1e-9);
    }
}

// Each place is carried WGS-84 -> GCJ-02 -> BD-09 and back the other way; the inverse formulas
// must bring it home within a few metres, and GCJ-02 must really differ from WGS-84 in China.
TEST(GeoConversion, RoundTripsThroughEverySystemLandWithinMetres) {
    const struct {
        const char* name;
        LngLat wgs;
    } places[] = {
        {"Beijing", {116.404, 39.915}},     {"Guangzhou", {113.2644, 23.1291}},
        {"Xuchang", {113.8301, 34.0301}},   {"Urumqi", {87.6168, 43.8256}},
        {"Harbin", {126.535, 45.8038}},     {"Haikou", {110.3312, 20.0311}},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        const LngLat gcj = GeoConversion::wgs84ToGcj02(place.wgs);
        const LngLat bd = GeoConversion::gcj02ToBd09(gcj);
        // Both shifts must exceed 50 m, which shows each conversion really moves the point;
        // otherwise a round trip that returns close to its start would prove nothing.
        EXPECT_GT(metresBetween(gcj, place.wgs), 50.0);
        EXPECT_GT(metresBetween(bd, gcj), 50.0);
        const LngLat gcjBack = GeoConversion::toGcj02(GeoSystem::Bd09, bd);
        EXPECT_LT(metresBetween(gcjBack, gcj), 3.0);
        EXPECT_LT(metresBetween(GeoConversion::gcj02ToWgs84(gcjBack), place.wgs), 3.0);
        // The direct GCJ-02 inverse must be far tighter than the path through BD-09: within a
        // centimetre rather than 3 m.
        EXPECT_LT(metresBetween(GeoConversion::gcj02ToWgs84(gcj), place.wgs), 0.01);
    }
}

TEST(GeoConversion, PlacesOutsideChinaKeepTheirWgs84Position) {
    for (const LngLat place : {LngLat{-0.1246, 51.5007}, LngLat{139.6917, 35.6895},
                               LngLat{151.2093, -33.8688}}) {
        const LngLat gcj = GeoConversion::toGcj02(GeoSystem::Wgs84, place);
        EXPECT_DOUBLE_EQ(gcj.lng, place.lng);
        EXPECT_DOUBLE_EQ(gcj.lat, place.lat);
        EXPECT_DOUBLE_EQ(GeoConversion::gcj02ToWgs84(place).lng, place.lng);
    }
    // A point already in GCJ-02 is returned as given, even inside China.
    const LngLat gcj = GeoConversion::toGcj02(GeoSystem::Gcj02, {116.404, 39.915});
    EXPECT_DOUBLE_EQ(gcj.lng, 116.404);
    EXPECT_DOUBLE_EQ(gcj.lat, 39.915);
}
