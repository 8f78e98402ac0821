#pragma once

#include <utility>

// The Baidu map's Mercator projection of its BD-09 longitude/latitude: the public banded
// polynomial, one row of coefficients per latitude band (75, 60, 45, 30, 15, 0 degrees).
class BaiduMercator {
public:
    // x and y in metres.
    static std::pair<double, double> fromLngLat(double lng, double lat);
};
