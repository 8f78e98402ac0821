#pragma once

#include "CityTable.h"
#include "Poi.h"

#include "common/SearchArea.h"

#include <QList>

// The simulator's world: the city table and every point of interest, with the queries
// the imitated services need. Built once; read-only afterwards, so threads share it freely.
class PoiCatalog {
public:
    PoiCatalog(CityTable cities, QList<Poi> pois);

    // The world the simulator serves: the small sample, and with the coverage world also the
    // dense cities (CoverageWorld.h). Chosen once, before the first instance() call.
    enum class World { Sample, Coverage };
    static void chooseWorld(World world);
    static const PoiCatalog& instance();

    const CityTable& cities() const { return m_cities; }

    // Points with this keyword in the city (and district when given), in catalog order.
    // An empty city matches every city.
    QList<const Poi*> find(const QString& city, const QString& district,
                           const QString& keyword) const;

    // Points of split search words; nothing when the words name no known city.
    QList<const Poi*> findInCity(const SearchTerms& terms) const;

    // Points with this keyword inside the area (edges included), of any city, in the order of a
    // fixed relevance rank that is spread over the area and the catalog (not catalog order).
    QList<const Poi*> findInArea(const QString& keyword, const SearchArea& area) const;

    // Points with this keyword within the radius of a centre, nearest first, of any city.
    QList<const Poi*> findNear(const QString& keyword, double lng, double lat,
                               double radiusMetres) const;

private:
    CityTable m_cities;
    QList<Poi> m_pois;
};
