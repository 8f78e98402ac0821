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

// Search words split into a city, a district and the keyword.
struct SearchTerms {
    QString city;
    QString district;
    QString keyword;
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

    // Splits blank-separated search words: the first word when it is a known city, the last
    // word as keyword, anything between as district ("北京市  餐饮 " -> 北京市 / 餐饮,
    // "广州市 天河区 餐饮" also names a district).
    SearchTerms splitSearchWords(const QString& words) const;

private:
    QList<CityInfo> m_cities;
};
