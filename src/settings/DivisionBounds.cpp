#include "settings/DivisionBounds.h"

#include "common/FileHelpers.h"

using namespace Qt::StringLiterals;

namespace {

bool isProvinceCode(const QString& code) {
    return code.endsWith(u"0000"_s);
}

bool isPrefectureCode(const QString& code) {
    return code.endsWith(u"00"_s) && !isProvinceCode(code);
}

// Lines that group units rather than name one.
bool isGroupName(const QString& name) {
    return name == u"市辖区"_s || name == u"县"_s || name.endsWith(u"直辖县级行政区划"_s);
}

QString withoutBlanks(QString text) {
    text.remove(u' ');
    text.remove(u'\t');
    text.remove(u'\x3000'); // the full-width blank of Chinese input methods
    return text;
}

// The forms a province is typed in: its full name, and the name without 省/市 or the autonomous
// region's words (广西 for 广西壮族自治区, 内蒙古 for 内蒙古自治区).
QStringList provinceForms(const QString& name) {
    QString shortName = name;
    for (const QString& part : {u"维吾尔自治区"_s, u"壮族自治区"_s, u"回族自治区"_s, u"自治区"_s})
        shortName.remove(part);
    if (shortName.endsWith(u'省') || shortName.endsWith(u'市'))
        shortName.chop(1);
    return shortName == name ? QStringList{name} : QStringList{name, shortName};
}

} // namespace

const DivisionBounds& DivisionBounds::builtIn() {
    static const DivisionBounds bounds = fromText(resourceBytes(u"divisionbounds"_s, u"prd"_s));
    return bounds;
}

DivisionBounds DivisionBounds::fromText(const QByteArray& text) {
    DivisionBounds bounds;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QStringList fields = QString::fromUtf8(rawLine).simplified().split(u' ');
        if (fields.size() != 6 || fields.at(0).size() != 6)
            continue;
        bool ok[5] = {};
        fields.at(0).toInt(&ok[0]);
        const SearchArea area{fields.at(2).toDouble(&ok[1]), fields.at(3).toDouble(&ok[2]),
                              fields.at(4).toDouble(&ok[3]), fields.at(5).toDouble(&ok[4])};
        if (!(ok[0] && ok[1] && ok[2] && ok[3] && ok[4]) || area.west > area.east ||
            area.south > area.north || bounds.m_byCode.contains(fields.at(0)))
            continue;
        bounds.m_byCode.insert(fields.at(0), int(bounds.m_units.size()));
        bounds.m_units.push_back(Unit{fields.at(0), fields.at(1), area});
    }
    return bounds;
}

std::optional<SearchArea> DivisionBounds::byCode(const QString& code) const {
    const auto found = m_byCode.constFind(code);
    if (found == m_byCode.constEnd())
        return std::nullopt;
    return m_units[size_t(*found)].area;
}

int DivisionBounds::findCity(const QString& cityEntry) const {
    const QString typed = withoutBlanks(cityEntry);
    if (typed.isEmpty())
        return -1;
    // The entry as it is, then, when it starts with a province, the rest within that province
    // ("吉林市" is a city of its own, "广东广州" 广州 in 广东). A municipality is its own city.
    QString province;
    QString rest;
    qsizetype matched = 0; // the longest province form in front wins: 广西壮族自治区 over 广西
    for (const Unit& unit : m_units) {
        if (!isProvinceCode(unit.code))
            continue;
        for (const QString& form : provinceForms(unit.name)) {
            if (typed == form) {
                if (unit.name.endsWith(u'市'))
                    return int(&unit - m_units.data());
            } else if (typed.startsWith(form) && form.size() > matched) {
                matched = form.size();
                province = unit.code.left(2);
                rest = typed.mid(form.size());
            }
        }
    }
    const QList<std::pair<QString, QString>> readings =
        province.isEmpty() ? QList<std::pair<QString, QString>>{{QString(), typed}}
                           : QList<std::pair<QString, QString>>{{QString(), typed}, {province, rest}};
    for (const auto& [scope, name] : readings) {
        const int found = findCityIn(scope, name);
        if (found != -1)
            return std::max(found, -1);
    }
    return -1;
}

int DivisionBounds::findCityIn(const QString& provinceCode, const QString& name) const {
    // A unique unit that fits, -1 when none does, -2 when several do.
    const auto unique = [&](auto&& fits) {
        int found = -1;
        for (size_t i = 0; i < m_units.size(); ++i) {
            const Unit& unit = m_units[i];
            if (isGroupName(unit.name) || !unit.code.startsWith(provinceCode) || !fits(unit))
                continue;
            if (found >= 0)
                return -2;
            found = int(i);
        }
        return found;
    };
    const auto prefecture = [](const Unit& unit) {
        return isPrefectureCode(unit.code) || (isProvinceCode(unit.code) && unit.name.endsWith(u'市'));
    };
    const auto county = [](const Unit& unit) {
        return !isPrefectureCode(unit.code) && !isProvinceCode(unit.code);
    };
    // The city's full name, then a city whose name starts with the entry (广州 for 广州市), then
    // a county-level city (仙桃市, 昆山市).
    const int exact = unique([&](const Unit& unit) { return prefecture(unit) && unit.name == name; });
    if (exact != -1 || name.size() < 2)
        return exact;
    const int start =
        unique([&](const Unit& unit) { return prefecture(unit) && unit.name.startsWith(name); });
    if (start != -1)
        return start;
    return unique([&](const Unit& unit) { return county(unit) && unit.name == name; });
}

std::optional<SearchArea> DivisionBounds::city(const QString& cityEntry) const {
    const int index = findCity(cityEntry);
    if (index < 0)
        return std::nullopt;
    return m_units[size_t(index)].area;
}

std::optional<SearchArea> DivisionBounds::district(const QString& cityEntry,
                                                   const QString& district) const {
    const int index = findCity(cityEntry);
    const QString name = withoutBlanks(district);
    if (index < 0 || name.isEmpty())
        return std::nullopt;
    const QString& cityCode = m_units[size_t(index)].code;
    // A municipality's districts and counties share its two digits; a prefecture's its four.
    QString prefix;
    if (isProvinceCode(cityCode))
        prefix = cityCode.left(2);
    else if (isPrefectureCode(cityCode))
        prefix = cityCode.left(4);
    else
        return std::nullopt;
    int exact = -1;
    int start = -1;
    int starts = 0;
    for (size_t i = 0; i < m_units.size(); ++i) {
        const Unit& unit = m_units[i];
        if (!unit.code.startsWith(prefix) || isPrefectureCode(unit.code) ||
            isProvinceCode(unit.code) || isGroupName(unit.name))
            continue;
        if (unit.name == name)
            exact = int(i);
        else if (name.size() >= 2 && unit.name.startsWith(name)) {
            start = int(i);
            ++starts;
        }
    }
    if (exact < 0 && starts == 1)
        exact = start;
    if (exact < 0)
        return std::nullopt;
    return m_units[size_t(exact)].area;
}

std::optional<SearchArea> DivisionBounds::area(const QString& cityEntry,
                                               const QString& district) const {
    return district.trimmed().isEmpty() ? city(cityEntry) : this->district(cityEntry, district);
}
