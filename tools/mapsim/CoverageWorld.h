#pragma once

#include "CityTable.h"
#include "Poi.h"

#include <QList>

// The dense world added by `--world coverage`: 成都市 with 20,000 places of 餐饮 spread unevenly
// (three dense centres, a shopping centre holding 400 shops at one coordinate, the hills in the
// west empty) and 厦门市 with 2,400 places of 餐饮 clustered in four small spots. Generated from
// a fixed seed, so every start gives the same places; every place lies inside its city's
// division rectangle and inside the rectangle of the district it is labelled with.
struct CoverageWorld {
    QList<CityInfo> cities;
    QList<Poi> pois;
};

// Throws std::runtime_error when the division rectangles lack one of the world's districts.
CoverageWorld coverageWorld();
