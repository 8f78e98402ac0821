/*
 * Checks that SharedRecordKey::of builds each key from exactly its own cells, using a helper
 * record that varies only title, address, mobile and phone. The table test compares one chosen key
 * of two records at a time, and the second test checks which keys come out empty when phone cells
 * are blank.
 */
#include "store/SharedRecordKey.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

CollectedRecord record(const QString& title, const QString& address, const QString& mobile,
                       const QString& phone) {
    // The helper takes address before mobile and phone, but the record's cells are in the order
    // title, mobile, phone, address; every other cell is the same in all records, so only the four
    // arguments can make keys differ.
    return {title, mobile, phone, address, u"许昌市"_s, u"超市 "_s, u"天地图"_s, {}, {}, {}};
}

TEST(SharedRecordKeyTest, KeysAreEqualExactlyWhenTheirCellsAre) {
    struct Case {
        const char* what;
        CollectedRecord a, b;
        // A pointer to member picks which key of SharedRecordKey a case compares, so one loop
        // covers whole, pair and landline.
        QByteArray SharedRecordKey::*key;
        bool same;
    };
    const Case cases[] = {
        {"whole record: same cells", record(u"甲"_s, u"路1"_s, u"138"_s, u""_s),
         record(u"甲"_s, u"路1"_s, u"138"_s, u""_s), &SharedRecordKey::whole, true},
        {"whole record: other address", record(u"甲"_s, u"路1"_s, u"138"_s, u""_s),
         record(u"甲"_s, u"路2"_s, u"138"_s, u""_s), &SharedRecordKey::whole, false},
        {"whole record: cells do not run into each other", record(u"ab"_s, u"c"_s, u""_s, u""_s),
         record(u"a"_s, u"bc"_s, u""_s, u""_s), &SharedRecordKey::whole, false},
        {"pair: title and address do not count", record(u"甲"_s, u"路1"_s, u"138"_s, u"0374"_s),
         record(u"乙"_s, u"路2"_s, u"138"_s, u"0374"_s), &SharedRecordKey::pair, true},
        {"pair: cells do not run into each other", record(u"甲"_s, u"路1"_s, u"1"_s, u"23"_s),
         record(u"甲"_s, u"路1"_s, u"12"_s, u"3"_s), &SharedRecordKey::pair, false},
        {"landline: the same with or without a mobile", record(u"甲"_s, u"路1"_s, u"138"_s, u"0374"_s),
         record(u"乙"_s, u"路2"_s, u""_s, u"0374"_s), &SharedRecordKey::landline, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SharedRecordKey::of(c.a).*c.key == SharedRecordKey::of(c.b).*c.key, c.same)
            << c.what;
}

// The pair key needs both phones: with only a mobile it is empty, like the landline key.
TEST(SharedRecordKeyTest, APhoneKeyIsEmptyWithoutItsCells) {
    const SharedRecordKey mobileOnly = SharedRecordKey::of(record(u"甲"_s, u"路1"_s, u"138"_s, u""_s));
    EXPECT_FALSE(mobileOnly.mobile.isEmpty());
    EXPECT_TRUE(mobileOnly.landline.isEmpty());
    EXPECT_TRUE(mobileOnly.pair.isEmpty());
    const SharedRecordKey none = SharedRecordKey::of(record(u"甲"_s, u"路1"_s, u""_s, u""_s));
    EXPECT_TRUE(none.mobile.isEmpty() && none.landline.isEmpty() && none.pair.isEmpty());
    // Even with no phone cells the whole key is still built from the remaining cells.
    EXPECT_FALSE(none.whole.isEmpty());
}

} // namespace
