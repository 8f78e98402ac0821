#pragma once

#include "CityTable.h"
#include "Poi.h"

#include <QList>

// The deterministic data set of the simulator (see README.md beside this file).
QList<CityInfo> sampleCities();
QList<Poi> samplePois();
