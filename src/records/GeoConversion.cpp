/*
 * Converts longitudes and latitudes between WGS-84, GCJ-02 and BD-09. wgs84ToGcj02 adds an offset
 * that gcjOffset computes from two shift polynomials, and gcj02ToWgs84 inverts it by calling
 * wgs84ToGcj02 repeatedly; both leave points outside the rectangle of outsideChina unchanged. The
 * BD-09 pair turns and stretches around the origin with fixed offsets, and toGcj02 picks one
 * conversion by the source system.
 */
#include "records/GeoConversion.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Krasovsky 1940 ellipsoid, on which the GCJ-02 shift is defined.
constexpr double kAxis = 6378245.0;
constexpr double kEccentricitySquared = 0.00669342162296594323;
// BD-09 turns and stretches GCJ-02 by these amounts around the origin.
constexpr double kBdFactor = kPi * 3000.0 / 180.0;
constexpr double kBdLngOffset = 0.0065;
constexpr double kBdLatOffset = 0.006;

// The latitude shift in metres for a point given as x = lng − 105 and y = lat − 35; gcjOffset
// turns it into degrees, and shiftLng does the same for the longitude.
double shiftLat(double x, double y) {
    double result = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y +
                    0.2 * std::sqrt(std::abs(x));
    result += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    result += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
    result += (160.0 * std::sin(y / 12.0 * kPi) + 320.0 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
    return result;
}

double shiftLng(double x, double y) {
    double result =
        300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::abs(x));
    result += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
    result += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
    result += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
    return result;
}

// The GCJ-02 offset (degrees) of a WGS-84 point inside China.
LngLat gcjOffset(LngLat wgs) {
    const double x = wgs.lng - 105.0;
    const double y = wgs.lat - 35.0;
    const double radLat = wgs.lat / 180.0 * kPi;
    // magic is 1 − e²·sin²(lat); the meridian radius of curvature a(1 − e²)/magic^1.5 and the
    // normal radius a/√magic, times cos(lat) for longitude, give metres per radian, and the factor
    // π/180 turns that into metres per degree.
    const double magic = 1 - kEccentricitySquared * std::sin(radLat) * std::sin(radLat);
    const double sqrtMagic = std::sqrt(magic);
    const double dLat = shiftLat(x, y) * 180.0 /
                        ((kAxis * (1 - kEccentricitySquared)) / (magic * sqrtMagic) * kPi);
    const double dLng = shiftLng(x, y) * 180.0 / (kAxis / sqrtMagic * std::cos(radLat) * kPi);
    return {dLng, dLat};
}

} // namespace

// Points on the edge of the rectangle count as inside; for example (0, 0) fails lng < 72.004 and
// so is returned unchanged by both WGS-84 conversions.
bool GeoConversion::outsideChina(LngLat point) {
    return point.lng < 72.004 || point.lng > 137.8347 || point.lat < 0.8293 ||
           point.lat > 55.8271;
}

LngLat GeoConversion::wgs84ToGcj02(LngLat point) {
    if (outsideChina(point))
        return point;
    const LngLat offset = gcjOffset(point);
    return {point.lng + offset.lng, point.lat + offset.lat};
}

// The offset changes slowly with the position, so a few rounds of "subtract the offset at the
// current guess" converge to a point whose GCJ-02 image is the given one.
LngLat GeoConversion::gcj02ToWgs84(LngLat point) {
    if (outsideChina(point))
        return point;
    // The given GCJ-02 point is the first guess, since the offset is small; each round moves the
    // guess by the remaining difference between the target and the guess's image.
    LngLat guess = point;
    for (int round = 0; round < 10; ++round) {
        const LngLat image = wgs84ToGcj02(guess);
        const double dLng = point.lng - image.lng;
        const double dLat = point.lat - image.lat;
        guess = {guess.lng + dLng, guess.lat + dLat};
        // Stops once both corrections are below 1e-9 degrees, or after ten rounds, and returns the
        // last guess either way.
        if (std::abs(dLng) < 1e-9 && std::abs(dLat) < 1e-9)
            break;
    }
    return guess;
}

LngLat GeoConversion::bd09ToGcj02(LngLat point) {
    // The reverse of gcj02ToBd09: the offsets come off first, then the radius shrinks and the
    // angle turns back, with the small terms taken at this point.
    const double x = point.lng - kBdLngOffset;
    const double y = point.lat - kBdLatOffset;
    const double z = std::sqrt(x * x + y * y) - 0.00002 * std::sin(y * kBdFactor);
    const double theta = std::atan2(y, x) - 0.000003 * std::cos(x * kBdFactor);
    return {z * std::cos(theta), z * std::sin(theta)};
}

LngLat GeoConversion::gcj02ToBd09(LngLat point) {
    const double x = point.lng;
    const double y = point.lat;
    const double z = std::sqrt(x * x + y * y) + 0.00002 * std::sin(y * kBdFactor);
    const double theta = std::atan2(y, x) + 0.000003 * std::cos(x * kBdFactor);
    // The offsets are added after the turn, so gcj02ToBd09 of (0, 0) is (0.0065, 0.006).
    return {z * std::cos(theta) + kBdLngOffset, z * std::sin(theta) + kBdLatOffset};
}

LngLat GeoConversion::toGcj02(GeoSystem from, LngLat point) {
    switch (from) {
    case GeoSystem::Wgs84:
        return wgs84ToGcj02(point);
    case GeoSystem::Bd09:
        return bd09ToGcj02(point);
    case GeoSystem::Gcj02:
        // A GCJ-02 point, and any value outside the three cases, is returned as given.
        break;
    }
    return point;
}
