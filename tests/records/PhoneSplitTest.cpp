/*
 * Tests PhoneSplit, which divides free phone text into mobile numbers and the remaining landline
 * text. splitWhole runs its four stages in sequence: label removal, normalization, splitting and
 * finishing. A table pins the whole pipeline, and separate tests pin label removal and the
 * untrimmed output of the split stage. A randomized test compares the split stage with a
 * regular-expression reference that searches each delimited word.
 */
#include "records/PhoneSplit.h"

#include "common/TextHelpers.h"
#include "common/TextSplit.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

PhoneParts splitWhole(const QString& phoneText) {
    using namespace PhoneSplit;
    // Order matters: the label is removed before normalization, and separators are trimmed only in
    // finishPhoneParts.
    return finishPhoneParts(splitPhoneText(normalizePhoneText(removePhoneLabel(phoneText))));
}

struct PhoneCase {
    const char* name;
    QString phoneText;
    QString mobile;
    QString landline;
};

TEST(PhoneSplit, SplitsMobileNumbersFromLandlineText) {
    // A mobile is exactly eleven ASCII digits starting with 1. Twelve digits yield the first
    // eleven as mobile and the leftover "1" as landline, ten digits stay landline, and full-width
    // digits never match. Each found number is removed from the landline text wherever it occurs,
    // so a repeated mobile leaves the landline empty.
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
    // Each form of the label, with an ASCII colon or a full-width one, is removed at most once. A
    // label without a colon is left in place.
    EXPECT_EQ(removePhoneLabel(u"电话:1 电话:2"_s), u"1 电话:2"_s);
    EXPECT_EQ(removePhoneLabel(u"电话:1 电话：2"_s), u"1 2"_s);
    EXPECT_EQ(removePhoneLabel(u"电话 1"_s), u"电话 1"_s);
}

TEST(PhoneSplit, LandlineStaysUntrimmedUntilTheFinalStep) {
    const PhoneParts raw = PhoneSplit::splitPhoneText(u"13800000000 010-1"_s);
    // The split leaves separators in place: the mobile part gets a trailing blank per number, and
    // the landline keeps the blank that stood next to the removed number.
    EXPECT_EQ(raw, (PhoneParts{u"13800000000 "_s, u" 010-1"_s}));
    // finishPhoneParts strips trailing separators and blanks such as ';' and ', ' from both parts.
    EXPECT_EQ(PhoneSplit::finishPhoneParts({u"138;"_s, u"010, "_s}),
              (PhoneParts{u"138"_s, u"010"_s}));
}

// The split as it was first written: a regular expression over each delimited word. The
// one-pass scan must find the same numbers in the same order for any text.
PhoneParts splitWordByWord(const QString& normalizedText) {
    static const QRegularExpression mobileNumber(u"1[0-9]{10}"_s);
    PhoneParts parts;
    if (normalizedText.isEmpty())
        return parts;
    parts.landline = normalizedText;
    for (const QString& word : splitDelimitedText(normalizedText)) {
        auto matches = mobileNumber.globalMatch(trimSpaceAndControl(word));
        while (matches.hasNext()) {
            const QString number = matches.next().captured();
            parts.mobile += number + u' ';
            parts.landline.remove(number);
        }
    }
    return parts;
}

TEST(PhoneSplit, OnePassFindsWhatAWordByWordSearchFinds) {
    // The alphabet holds four 1s plus 0, 9 and 8, so eleven-digit runs form often. It also mixes
    // in a delimiter, a quote, a dash, parentheses, a tab and a full-width digit to exercise word
    // boundaries.
    const QString alphabet = u"1111000998 ,\"-()\t１"_s;
    QRandomGenerator random(7);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        // Lengths run from 0 to 39 over 20000 seeded rounds, and the failure message prints the
        // text so a failing input can be reproduced.
        const int length = int(random.bounded(40));
        for (int i = 0; i < length; ++i)
            text += alphabet[random.bounded(int(alphabet.size()))];
        const PhoneParts expected = splitWordByWord(text);
        const PhoneParts actual = PhoneSplit::splitPhoneText(text);
        ASSERT_EQ(actual.mobile, expected.mobile) << qPrintable(text);
        ASSERT_EQ(actual.landline, expected.landline) << qPrintable(text);
    }
}

} // namespace
