#pragma once

#include "CityTable.h"
#include "Poi.h"

#include <QList>

// The deterministic data set of the simulator (see README.md beside this file).
QList<CityInfo> sampleCities();
QList<Poi> samplePois();

// A keyword with quotes, a backslash and script tags that finds one shop in 广州市 and one in
// 许昌市.
QString trickyKeyword();
