#include "store/SharedRecordKey.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

CollectedRecord record(const QString& title, const QString& address, const QString& mobile,
                       const QString& phone) {
    return {title, mobile, phone, address, u"许昌市"_s, u"超市 "_s, u"天地图"_s, {}, {}, {}};
}

struct KeyCase {
    const char* what;
    CollectedRecord a, b;
    bool phoneRule;
    bool sameKey;
};

TEST(SharedRecordKeyTest, SameKeyExactlyWhenTheRuleComparesEqualCells) {
    const KeyCase cases[] = {
        {"whole record: same cells", record(u"甲"_s, u"路1"_s, u"138"_s, u""_s),
         record(u"甲"_s, u"路1"_s, u"138"_s, u""_s), false, true},
        {"whole record: other address", record(u"甲"_s, u"路1"_s, u"138"_s, u""_s),
         record(u"甲"_s, u"路2"_s, u"138"_s, u""_s), false, false},
        {"cells do not run into each other", record(u"ab"_s, u"c"_s, u""_s, u""_s),
         record(u"a"_s, u"bc"_s, u""_s, u""_s), false, false},
        {"phone rule: title and address do not count", record(u"甲"_s, u"路1"_s, u"138"_s, u"0374"_s),
         record(u"乙"_s, u"路2"_s, u"138"_s, u"0374"_s), true, true},
        {"phone rule: mobile only and landline only stay apart",
         record(u"甲"_s, u"路1"_s, u"138"_s, u""_s), record(u"甲"_s, u"路1"_s, u""_s, u"138"_s),
         true, false},
        {"phone rule without any phone compares the whole record",
         record(u"甲"_s, u"路1"_s, u""_s, u""_s), record(u"乙"_s, u"路1"_s, u""_s, u""_s), true,
         false},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(SharedRecordKey::of(c.a, c.phoneRule) == SharedRecordKey::of(c.b, c.phoneRule),
                  c.sameKey)
            << c.what;
}

} // namespace
