/*
 * Looks up cities and districts by exact name with linear scans, and splits region text and search
 * words against the known names. Lookups return pointers into the table's own lists, which stay
 * valid while the table is unchanged.
 */
#include "CityTable.h"

const DistrictInfo* CityInfo::district(const QString& districtName) const {
    for (const DistrictInfo& d : districts) {
        if (d.name == districtName)
            return &d;
    }
    return nullptr;
}

CityTable::CityTable(QList<CityInfo> cities) : m_cities(std::move(cities)) {}

const CityInfo* CityTable::city(const QString& name) const {
    for (const CityInfo& c : m_cities) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

std::pair<QString, QString> CityTable::splitRegion(const QString& region) const {
    for (const CityInfo& c : m_cities) {
        // The first city in list order whose name begins the text wins. When none matches, the
        // whole text is returned as the city.
        if (region.startsWith(c.name))
            return {c.name, region.mid(c.name.size())};
    }
    return {region, QString()};
}

std::pair<QString, QString> CityTable::splitDistrictPrefix(const QString& cityName,
                                                           const QString& words) const {
    if (const CityInfo* c = city(cityName)) {
        for (const DistrictInfo& d : c->districts) {
            // The words must go on past the district name: "天河区" alone is not split and comes back
            // whole as the rest.
            if (words.startsWith(d.name) && words.size() > d.name.size())
                return {d.name, words.mid(d.name.size())};
        }
    }
    return {QString(), words};
}

SearchTerms CityTable::splitSearchWords(const QString& text) const {
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    SearchTerms terms;
    if (words.isEmpty())
        return terms;
    // For "广州市 天河区 餐饮" the keyword is 餐饮, the city 广州市 and the district 天河区. A single word becomes
    // the keyword alone, and several middle words are joined without blanks.
    terms.keyword = words.takeLast();
    // An unknown first word is not dropped; it ends up in the district.
    if (!words.isEmpty() && city(words.first()))
        terms.city = words.takeFirst();
    terms.district = words.join(QString());
    return terms;
}
