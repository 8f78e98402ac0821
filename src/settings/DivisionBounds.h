#pragma once

#include "common/SearchArea.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The bounding rectangles of the administrative divisions, read from the data file the program
// carries (resource :/prd/divisionbounds, made by tools/divisions from the division list and
// an outline package): one line per division of cityarea.txt, "code name west south east
// north", degrees as the outline package gives them. Looks a rectangle up by the names a run's
// jobs carry: the city entry as typed or picked ("广州市", "广州", "广东 广州市", "广东省广州市",
// "北京市") and a district name as the division list spells it ("天河区"). Unknown or ambiguous
// names give nothing.
class DivisionBounds {
public:
    // The rectangles compiled into the program, read once. Empty when the resource is missing.
    static const DivisionBounds& builtIn();
    // Reads the file's text (UTF-8, one line per division); malformed lines are skipped.
    static DivisionBounds fromText(const QByteArray& text);

    bool isEmpty() const { return m_units.empty(); }
    // The rectangle of the division with that six-digit code.
    std::optional<SearchArea> byCode(const QString& code) const;
    // The rectangle of a city entry: a municipality, a prefecture, or a county-level city
    // outside a prefecture (仙桃市) or with a name found once in the country (昆山市). A province
    // in front ("广东 广州市", "广东广州") limits the search to that province.
    std::optional<SearchArea> city(const QString& cityEntry) const;
    // The rectangle of a county-level division of that city, by its name (a unique start of it
    // also does: "天河" for 天河区).
    std::optional<SearchArea> district(const QString& cityEntry, const QString& district) const;
    // A job's area: the district's when the job has one, otherwise the city's.
    std::optional<SearchArea> area(const QString& cityEntry, const QString& district) const;

private:
    struct Unit {
        QString code;
        QString name;
        SearchArea area;
    };
    // The index of the city entry's division, -1 when none or more than one fits.
    int findCity(const QString& cityEntry) const;
    // The same for a name without province, within the province of that two-digit code (all
    // provinces when empty); -2 when more than one division fits.
    int findCityIn(const QString& provinceCode, const QString& name) const;

    std::vector<Unit> m_units;
    QHash<QString, int> m_byCode;
};
