#include "records/PhoneSplit.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

PhoneParts splitWhole(const QString& phoneText) {
    using namespace PhoneSplit;
    return finishPhoneParts(splitPhoneText(normalizePhoneText(removePhoneLabel(phoneText))));
}

struct PhoneCase {
    const char* name;
    QString phoneText;
    QString mobile;
    QString landline;
};

TEST(PhoneSplit, SplitsMobileNumbersFromLandlineText) {
    const PhoneCase cases[] = {
        {"empty", u""_s, u""_s, u""_s},
        {"two mobiles, comma", u"13800000000,13900000000"_s, u"13800000000 13900000000"_s, u""_s},
        {"full-width comma", u"13800000000，13900000000"_s, u"13800000000 13900000000"_s, u""_s},
        {"landline; mobile", u"010-12345678;13800000000"_s, u"13800000000"_s, u"010-12345678"_s},
        {"pipe and slash", u"13800000000|010-1/13900000000"_s, u"13800000000 13900000000"_s,
         u"010-1"_s},
        {"twelve digits keep the last", u"138000000001"_s, u"13800000000"_s, u"1"_s},
        {"ten digits are no mobile", u"1380000000"_s, u""_s, u"1380000000"_s},
        {"mobile inside a landline word", u"010-13800000000"_s, u"13800000000"_s, u"010-"_s},
        {"repeated mobile removed everywhere", u"13800000000 13800000000"_s,
         u"13800000000 13800000000"_s, u""_s},
        {"blank before parenthesis", u"13800000000(ext)"_s, u"13800000000"_s, u"(ext)"_s},
        {"label with colon", u"电话:13800000000"_s, u"13800000000"_s, u""_s},
        {"label with full-width colon", u"电话：0755-1234"_s, u""_s, u"0755-1234"_s},
        {"label only", u"电话:"_s, u""_s, u""_s},
        {"quoted word is one word", u"\"010 1\" 13800000000"_s, u"13800000000"_s, u"\"010 1\""_s},
        {"full-width digits are no mobile", u"１３８００００００００"_s, u""_s,
         u"１３８００００００００"_s},
    };
    for (const PhoneCase& c : cases)
        EXPECT_EQ(splitWhole(c.phoneText), (PhoneParts{c.mobile, c.landline})) << c.name;
}

TEST(PhoneSplit, LabelRemovalTakesOnlyTheFirstOfEachForm) {
    using PhoneSplit::removePhoneLabel;
    EXPECT_EQ(removePhoneLabel(u"电话:1 电话:2"_s), u"1 电话:2"_s);
    EXPECT_EQ(removePhoneLabel(u"电话:1 电话：2"_s), u"1 2"_s);
    EXPECT_EQ(removePhoneLabel(u"电话 1"_s), u"电话 1"_s);
}

TEST(PhoneSplit, LandlineStaysUntrimmedUntilTheFinalStep) {
    const PhoneParts raw = PhoneSplit::splitPhoneText(u"13800000000 010-1"_s);
    EXPECT_EQ(raw, (PhoneParts{u"13800000000 "_s, u" 010-1"_s}));
    EXPECT_EQ(PhoneSplit::finishPhoneParts({u"138;"_s, u"010, "_s}),
              (PhoneParts{u"138"_s, u"010"_s}));
}

} // namespace
