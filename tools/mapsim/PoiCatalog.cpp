/*
 * Holds the city table and every point, and answers keyword queries over them by scanning the
 * whole point list. instance() builds the one shared catalog on its first call, from the sample
 * data plus the coverage world when chooseWorld selected it beforehand. Queries return pointers
 * into the catalog's own list. find keeps catalog order, findInArea reorders by a fixed hash of
 * each serial, and findNear sorts by great-circle distance from the centre.
 */
#include "PoiCatalog.h"

#include "CoverageWorld.h"
#include "SampleData.h"

#include <algorithm>
#include <cmath>

namespace {

// Haversine distance on a sphere of mean Earth radius, with degrees as input. For example, two
// points 0.001° of latitude apart come out at about 111 m.
double distanceMetres(double lng1, double lat1, double lng2, double lat2) {
    constexpr double earthRadius = 6371000.0;
    constexpr double toRad = 3.14159265358979323846 / 180.0;
    const double dLat = (lat2 - lat1) * toRad;
    const double dLng = (lng2 - lng1) * toRad;
    const double a =
        std::sin(dLat / 2) * std::sin(dLat / 2) +
        std::cos(lat1 * toRad) * std::cos(lat2 * toRad) * std::sin(dLng / 2) * std::sin(dLng / 2);
    return 2 * earthRadius * std::asin(std::sqrt(a));
}

// A stable rank that spreads neighbouring serials over the whole order (splitmix64's mixer).
quint64 relevanceRank(int serial) {
    quint64 z = quint64(serial) + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

} // namespace

PoiCatalog::PoiCatalog(CityTable cities, QList<Poi> pois)
    : m_cities(std::move(cities)), m_pois(std::move(pois)) {}

namespace {

// Read only while instance() builds the catalog. A change after the first instance() call has no
// effect, since the catalog is never rebuilt.
PoiCatalog::World chosenWorld = PoiCatalog::World::Sample;

} // namespace

void PoiCatalog::chooseWorld(World world) {
    chosenWorld = world;
}

const PoiCatalog& PoiCatalog::instance() {
    // A function-local static is built once, on the first call, and C++ makes that first build
    // thread-safe. Every later call returns the same object.
    static const PoiCatalog catalog = [] {
        QList<CityInfo> cities = sampleCities();
        QList<Poi> pois = samplePois();
        if (chosenWorld == World::Coverage) {
            CoverageWorld dense = coverageWorld();
            cities += dense.cities;
            pois += dense.pois;
        }
        return PoiCatalog(CityTable(std::move(cities)), std::move(pois));
    }();
    return catalog;
}

QList<const Poi*> PoiCatalog::find(const QString& city, const QString& district,
                                   const QString& keyword) const {
    QList<const Poi*> found;
    // An empty district matches any district, in the same way as an empty city. The pointers stay
    // valid for as long as this catalog lives.
    for (const Poi& p : m_pois) {
        if (p.keyword == keyword && (city.isEmpty() || p.city == city) &&
            (district.isEmpty() || p.district == district))
            found.append(&p);
    }
    return found;
}

QList<const Poi*> PoiCatalog::findInCity(const SearchTerms& terms) const {
    // Unlike find, a missing city gives no points here rather than points from every city.
    if (terms.city.isEmpty())
        return {};
    return find(terms.city, terms.district, terms.keyword);
}

QList<const Poi*> PoiCatalog::findInArea(const QString& keyword, const SearchArea& area) const {
    QList<const Poi*> found;
    for (const Poi& p : m_pois) {
        if (p.keyword == keyword && area.contains(p.lng, p.lat))
            found.append(&p);
    }
    // By relevance, which for a real service has nothing to do with where a place lies or when
    // it was added: a fixed mix of the serials, the same for every request.
    std::ranges::stable_sort(found, {}, [](const Poi* p) { return relevanceRank(p->serial); });
    return found;
}

QList<const Poi*> PoiCatalog::findNear(const QString& keyword, double lng, double lat,
                                       double radiusMetres) const {
    QList<std::pair<double, const Poi*>> near;
    for (const Poi& p : m_pois) {
        if (p.keyword != keyword)
            continue;
        const double d = distanceMetres(lng, lat, p.lng, p.lat);
        if (d <= radiusMetres) // false for NaN centres: nothing is near nowhere
            near.append({d, &p});
    }
    // A stable sort, so points at equal distance keep their catalog order.
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<const Poi*> found;
    for (const auto& entry : near)
        found.append(entry.second);
    return found;
}
