/*
 * Builds a fixed, repeatable set of cities and places for coverage tests: coverageWorld fills one
 * CoverageWorld with 成都市 first and 厦门市 second. Each city reads its district rectangles from the
 * built-in division bounds and records the city and district centres. It then draws its places
 * from its own seeded Random, so the sequence of draws decides every coordinate, and reordering
 * any loop moves all later places. Places are built by place(): serials count up from a per-city
 * start, phone numbers are derived from the serial, and coordinates are rounded to six decimals.
 */
#include "CoverageWorld.h"

#include "settings/DivisionBounds.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int kChengduFirstSerial = 100001;
constexpr int kChengduPlaces = 20000;
constexpr int kMallShops = 400;
constexpr int kXiamenFirstSerial = 200001;
constexpr int kXiamenSpots = 4;
constexpr int kXiamenPlacesPerSpot = 600;
// West of this longitude 成都市 is hills: nothing is placed there.
constexpr double kChengduHillsEast = 103.55;
const QString kKeyword = u"餐饮"_s;

// splitmix64: the same numbers on every platform and library, unlike the standard
// distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    // Keeps the top 53 bits of a draw and divides by 2^53, giving a value in [0, 1) that a double
    // holds exactly.
    double uniform() { return double(next() >> 11) / double(std::uint64_t(1) << 53); }
    double between(double low, double high) { return low + (high - low) * uniform(); }
    // Box-Muller.
    double normal() {
        // The clamp keeps the logarithm away from zero, which also bounds the result at about
        // sqrt(-2 ln 1e-12) ≈ 7.4.
        const double u = std::max(uniform(), 1e-12);
        return std::sqrt(-2 * std::log(u)) * std::cos(2 * 3.14159265358979323846 * uniform());
    }

private:
    // Each call advances the state by a fixed step and scrambles the result, so the seed alone
    // decides the whole sequence.
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    std::uint64_t m_state;
};

// Rounds to six decimals, so 104.0801234 becomes 104.080123. nearPoint checks the rounded value,
// so rounding cannot move a kept point out of its rectangle.
double round6(double v) {
    return std::round(v * 1e6) / 1e6;
}

struct District {
    QString name;
    int adcode;
    SearchArea area;
    // Centre of the rectangle; cityInfo reports it as the district's point.
    double lng() const { return area.west + area.width() / 2; }
    double lat() const { return area.south + area.height() / 2; }
};

// Keeps the order of the names, so callers can pick districts by index. Throws at the first name
// that has no rectangle for the city, before anything is appended to the world.
QList<District> districtsOf(const DivisionBounds& bounds, const QString& city,
                            const QList<std::pair<QString, int>>& names) {
    QList<District> districts;
    for (const auto& [name, adcode] : names) {
        const std::optional<SearchArea> area = bounds.district(city, name);
        if (!area)
            throw std::runtime_error("no division rectangle for " + QString(city + name).toStdString());
        districts.append(District{name, adcode, *area});
    }
    return districts;
}

CityInfo cityInfo(const QString& name, const QString& province, int adcode, double lng, double lat,
                  const QList<District>& districts) {
    CityInfo city{name, province, adcode, lng, lat, {}};
    for (const District& d : districts)
        city.districts.append(DistrictInfo{d.name, d.adcode, d.lng(), d.lat(), {}});
    return city;
}

Poi place(int serial, const QString& name, const QString& tel, const QString& street,
          const QString& city, const District& district, double lng, double lat) {
    Poi p;
    p.serial = serial;
    p.name = name;
    p.tel = tel;
    p.street = street;
    p.city = city;
    p.district = district.name;
    p.keyword = kKeyword;
    p.lng = lng;
    p.lat = lat;
    return p;
}

QString phone(const QString& areaCode, int serial) {
    // Appends "-8" and then the serial modulo 10^7, padded to seven digits. Serial 100001 gives
    // 028-80100001, so serials 10^7 apart share a number.
    return areaCode + u"-8"_s + u"%1"_s.arg(serial % 10000000, 7, 10, QChar(u'0'));
}

// A point near (lng, lat) with the given spread, inside the district's rectangle; the place
// is drawn again until it is.
std::pair<double, double> nearPoint(Random& random, const District& district, double lng,
                                    double lat, double spread) {
    // Both coordinates are drawn again after a miss, and each miss takes two more normals from the
    // generator.
    for (;;) {
        const double x = round6(lng + random.normal() * spread);
        const double y = round6(lat + random.normal() * spread);
        if (district.area.contains(x, y))
            return {x, y};
    }
}

void addChengdu(const DivisionBounds& bounds, CoverageWorld& world) {
    const QString city = u"成都市"_s;
    const QList<District> districts = districtsOf(
        bounds, city,
        {{u"锦江区"_s, 510104}, {u"青羊区"_s, 510105}, {u"金牛区"_s, 510106},
         {u"武侯区"_s, 510107}, {u"成华区"_s, 510108}, {u"龙泉驿区"_s, 510112},
         {u"青白江区"_s, 510113}, {u"新都区"_s, 510114}, {u"温江区"_s, 510115},
         {u"双流区"_s, 510116}, {u"郫都区"_s, 510117}, {u"新津区"_s, 510118},
         {u"金堂县"_s, 510121}, {u"大邑县"_s, 510129}, {u"蒲江县"_s, 510131},
         {u"都江堰市"_s, 510181}, {u"彭州市"_s, 510182}, {u"邛崃市"_s, 510183},
         {u"崇州市"_s, 510184}, {u"简阳市"_s, 510185}});
    world.cities.append(cityInfo(city, u"四川省"_s, 510100, 104.065735, 30.659462, districts));
    // Each city has its own generator and seed, so 成都市's places do not depend on how many draws
    // 厦门市 makes.
    Random random(0x5eed2301);
    int serial = kChengduFirstSerial;
    // The shopping centre: one address, one coordinate, hundreds of shops.
    const District& jinjiang = districts[0];
    // Serials 100001 to 100400 all sit at one coordinate and are labelled with districts[0], which
    // is 锦江区. This loop takes no draws from the generator.
    for (int n = 1; n <= kMallShops; ++n, ++serial) {
        world.pois.append(place(serial, u"太古里美食广场%1号铺"_s.arg(n), phone(u"028"_s, serial),
                                u"中纱帽街8号"_s, city, jinjiang, 104.083123, 30.654321));
    }
    // Three dense centres, each in its own district, a kilometre or two across.
    struct Centre {
        // An index into districts, so it follows the order given to districtsOf: 0 is 锦江区, 1 is
        // 青羊区 and 3 is 武侯区.
        int district;
        double lng;
        double lat;
        QString street;
    };
    const Centre centres[] = {{0, 104.080, 30.657, u"春熙路"_s},
                              {1, 104.055, 30.667, u"宽窄巷子"_s},
                              {3, 104.043, 30.642, u"玉林路"_s}};
    const int inCentres = 11600;
    for (int n = 0; n < inCentres; ++n, ++serial) {
        // Round robin over the centres: of 11,600 places the first two centres get 3,867 each and
        // the third gets 3,866. n / 3 + 1 numbers each centre's street addresses from 1.
        const Centre& centre = centres[n % 3];
        const District& district = districts[centre.district];
        // 0.012 degrees is the standard deviation of each coordinate around the centre.
        const auto [lng, lat] = nearPoint(random, district, centre.lng, centre.lat, 0.012);
        world.pois.append(place(serial, u"%1小吃%2号店"_s.arg(centre.street).arg(serial),
                                phone(u"028"_s, serial),
                                centre.street + QString::number(n / 3 + 1) + u"号"_s, city,
                                district, lng, lat));
    }
    // The rest spread over every district, thinly, except the hills in the west.
    while (serial < kChengduFirstSerial + kChengduPlaces) {
        // The district is chosen evenly whatever its size, so small districts end up denser than
        // large ones.
        const District& district = districts[int(random.uniform() * districts.size())];
        const double lng = round6(random.between(district.area.west, district.area.east));
        const double lat = round6(random.between(district.area.south, district.area.north));
        // A rejected draw keeps its serial, so the loop still ends at exactly 20,000 places: 400 +
        // 11,600 + 8,000, with serial 120000 last.
        if (lng < kChengduHillsEast)
            continue;
        world.pois.append(place(serial, u"%1家常菜%2号"_s.arg(district.name).arg(serial),
                                phone(u"028"_s, serial),
                                u"%1大道%2号"_s.arg(district.name.left(2)).arg(serial % 900 + 1),
                                city, district, lng, lat));
        ++serial;
    }
}

void addXiamen(const DivisionBounds& bounds, CoverageWorld& world) {
    const QString city = u"厦门市"_s;
    const QList<District> districts = districtsOf(
        bounds, city,
        {{u"思明区"_s, 350203}, {u"海沧区"_s, 350205}, {u"湖里区"_s, 350206},
         {u"集美区"_s, 350211}, {u"同安区"_s, 350212}, {u"翔安区"_s, 350213}});
    world.cities.append(cityInfo(city, u"福建省"_s, 350200, 118.089425, 24.479834, districts));
    Random random(0x5eed2302);
    // Four spots a few hundred metres across; the first is a single block.
    struct Spot {
        int district;
        double lng;
        double lat;
        double spread;
        QString street;
    };
    // The spread is a standard deviation in degrees. Each spot gets 600 places, with serials
    // 200001 to 202400 in spot order. Names and street numbers restart at 1 for each spot.
    const Spot spots[kXiamenSpots] = {{0, 118.0810, 24.4520, 0.0004, u"中山路"_s},
                                      {2, 118.1460, 24.5120, 0.0030, u"五缘湾"_s},
                                      {3, 118.0970, 24.5760, 0.0030, u"集美学村"_s},
                                      {1, 118.0330, 24.4850, 0.0020, u"海沧湾"_s}};
    int serial = kXiamenFirstSerial;
    for (const Spot& spot : spots) {
        const District& district = districts[spot.district];
        for (int n = 1; n <= kXiamenPlacesPerSpot; ++n, ++serial) {
            const auto [lng, lat] = nearPoint(random, district, spot.lng, spot.lat, spot.spread);
            world.pois.append(place(serial, u"%1沙茶面%2号店"_s.arg(spot.street).arg(n),
                                    phone(u"0592"_s, serial),
                                    spot.street + QString::number(n) + u"号"_s, city, district,
                                    lng, lat));
        }
    }
}

} // namespace

// Cities and places are appended Chengdu first, then Xiamen. A missing district throws before
// anything is returned.
CoverageWorld coverageWorld() {
    const DivisionBounds& bounds = DivisionBounds::builtIn();
    CoverageWorld world;
    addChengdu(bounds, world);
    addXiamen(bounds, world);
    return world;
}
