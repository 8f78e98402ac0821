#pragma once

#include <array>
#include <cmath>
#include <numbers>

// A rectangle of a map in degrees: longitudes west to east, latitudes south to north.
struct SearchArea {
    double west = 0;
    double south = 0;
    double east = 0;
    double north = 0;

    bool operator==(const SearchArea&) const = default;

    double width() const { return east - west; }
    double height() const { return north - south; }
    // The sides in metres, near enough for areas of a city: a degree of latitude is about
    // 111.3 km, a degree of longitude shrinks with the cosine of the latitude.
    static constexpr double kMetresPerDegree = 111320.0;
    double widthMetres() const {
        return width() * kMetresPerDegree * std::cos((south + north) / 2 * std::numbers::pi / 180);
    }
    double heightMetres() const { return height() * kMetresPerDegree; }
    // Edges belong to the rectangle, as the services' area searches count them: a point on the
    // line between two quarters is found in both.
    bool contains(double lng, double lat) const {
        return lng >= west && lng <= east && lat >= south && lat <= north;
    }
    // South-west, south-east, north-west, north-east: the four halves of each side.
    std::array<SearchArea, 4> quarters() const {
        const double midLng = west + width() / 2;
        const double midLat = south + height() / 2;
        return {SearchArea{west, south, midLng, midLat}, SearchArea{midLng, south, east, midLat},
                SearchArea{west, midLat, midLng, north}, SearchArea{midLng, midLat, east, north}};
    }
};
