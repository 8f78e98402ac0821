/*
 * Table test of namesPickedCity, which tells whether a typed city names the same city as a picked
 * one. A typed name matches a pick that has its province, given long, short, joined or split by a
 * full-width blank. It does not match a pick without a province when the typed name carries one. A
 * name without 市, a longer name or another province gives false, and so does an empty side.
 */
#include "settings/PickedCityMatch.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(NamesPickedCity, KnowsThePickedCityWithOrWithoutItsProvince) {
    struct Case {
        QString typed;
        QString picked;
        bool same;
    };
    const Case cases[] = {
        {u"许昌市"_s, u"河南省 许昌市"_s, true},
        {u"河南省 许昌市"_s, u"河南省 许昌市"_s, true},
        {u"河南省许昌市"_s, u"许昌市"_s, false}, // a pick without province: only the name
        {u"许昌市"_s, u"许昌市"_s, true},
        {u"河南 许昌市"_s, u"河南省 许昌市"_s, true},
        {u"河南省　许昌市"_s, u"河南省 许昌市"_s, true}, // full-width blank
        {u"广西壮族自治区南宁市"_s, u"广西 南宁市"_s, true},
        {u"广西南宁市"_s, u"广西 南宁市"_s, true},
        {u"北京市"_s, u"北京市"_s, true},
        {u"北京"_s, u"北京市"_s, false},
        {u"许昌"_s, u"河南省 许昌市"_s, false},
        {u"新许昌市"_s, u"河南省 许昌市"_s, false},
        {u"河北省许昌市"_s, u"河南省 许昌市"_s, false},
        {u"郑州市"_s, u"河南省 许昌市"_s, false},
        {QString(), u"河南省 许昌市"_s, false},
        {u"许昌市"_s, QString(), false},
    };
    // The streamed text shows both inputs of a failing row, since the table has no row names.
    for (const Case& c : cases)
        EXPECT_EQ(namesPickedCity(c.typed, c.picked), c.same)
            << c.typed.toStdString() << " / " << c.picked.toStdString();
}
