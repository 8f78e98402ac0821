#pragma once

#include <QList>
#include <QString>

// A business area inside a district: the unit the area search of the JavaScript map API
// walks through. A centre coordinate may be NaN: the real service returns such areas too.
struct BusinessArea {
    QString name;
    double lng = 0;
    double lat = 0;
};

struct DistrictInfo {
    QString name;
    int adcode = 0;
    double lng = 0;
    double lat = 0;
    QList<BusinessArea> areas;
};

struct CityInfo {
    QString name;
    QString province;
    int adcode = 0;
    double lng = 0;
    double lat = 0;
    QList<DistrictInfo> districts;

    const DistrictInfo* district(const QString& districtName) const;
};

// The cities the simulator knows, with real names from the national division list.
class CityTable {
public:
    explicit CityTable(QList<CityInfo> cities);

    const CityInfo* city(const QString& name) const;

    // Splits a region text such as "广州市天河区" into a known city and the rest.
    // An unknown city yields the whole text as city and an empty district.
    std::pair<QString, QString> splitRegion(const QString& region) const;

    // Splits Mapbar-style search words ("天河区餐饮") into a district of the city and the rest.
    std::pair<QString, QString> splitDistrictPrefix(const QString& cityName,
                                                    const QString& words) const;

private:
    QList<CityInfo> m_cities;
};
