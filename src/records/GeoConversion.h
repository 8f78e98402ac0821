#pragma once

// The coordinate systems in which the map services give longitude and latitude.
enum class GeoSystem {
    Wgs84, // satellite positioning; CGCS2000 differs from it by centimetres
    Gcj02, // the obfuscated system that maps of China must use
    Bd09,  // a second shift on top of GCJ-02, used by one service
};

struct LngLat {
    double lng = 0;
    double lat = 0;
};

// Converts positions between the systems above with the publicly known formulas. WGS-84 to
// GCJ-02 and GCJ-02 to BD-09 are the defining formulas; the other directions invert them
// (GCJ-02 to WGS-84 by iteration, to well under a metre). Positions outside China are the same
// in WGS-84 and GCJ-02.
class GeoConversion {
public:
    static LngLat wgs84ToGcj02(LngLat point);
    static LngLat gcj02ToWgs84(LngLat point);
    static LngLat bd09ToGcj02(LngLat point);
    static LngLat gcj02ToBd09(LngLat point);

    // The point given in a system, in GCJ-02.
    static LngLat toGcj02(GeoSystem from, LngLat point);
    // True outside the rectangle where the GCJ-02 shift applies.
    static bool outsideChina(LngLat point);
};
