/*
 * Checks how splitDelimitedText cuts a line into words. Runs of ASCII blanks and control
 * characters separate words, but U+3000 does not. Commas separate as well and can leave empty
 * words. Double quotes keep blanks and commas inside one word.
 */
#include "common/TextSplit.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct SplitCase {
    const char* name;
    QString text;
    QStringList words;
};

// Blanks next to a comma merge into that one cut. A trailing comma gives an empty last word, but
// "a, " gives only "a". Inside quotes a doubled quote stands for one quote. A quote inside an
// unquoted word is kept as a plain character.
TEST(TextSplit, CutsAtBlanksCommasAndQuotes) {
    const SplitCase cases[] = {
        {"empty text", u""_s, {}},
        {"blanks only", u"   "_s, {}},
        {"blank run between words", u"a   b"_s, {u"a"_s, u"b"_s}},
        {"blanks then comma", u"a  b,c"_s, {u"a"_s, u"b"_s, u"c"_s}},
        {"blanks around comma", u"a , b"_s, {u"a"_s, u"b"_s}},
        {"control characters separate", u"a\tb\nc\u0001d"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
        {"full-width blank is no separator", u"a\u3000b"_s, {u"a\u3000b"_s}},
        {"leading and trailing blanks", u"  a  "_s, {u"a"_s}},
        {"two commas give an empty word", u"a,,b"_s, {u"a"_s, QString(), u"b"_s}},
        {"leading comma gives an empty word", u",a"_s, {QString(), u"a"_s}},
        {"comma at the very end", u"a,b,"_s, {u"a"_s, u"b"_s, QString()}},
        {"comma then blank at the end", u"a, "_s, {u"a"_s}},
        {"quoted word keeps its blanks", u"\"new york\",b"_s, {u"new york"_s, u"b"_s}},
        {"doubled quote inside quotes", u"\"say \"\"hi\"\"\" x"_s, {u"say \"hi\""_s, u"x"_s}},
        {"unclosed quote runs to the end", u"\"open end"_s, {u"open end"_s}},
        {"text right after a closing quote", u"\"ab\"cd"_s, {u"ab"_s, u"cd"_s}},
        {"quote inside a plain word stays", u"a\"b"_s, {u"a\"b"_s}},
        {"Chinese words", u"分店 加盟,连锁"_s, {u"分店"_s, u"加盟"_s, u"连锁"_s}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(splitDelimitedText(c.text), c.words) << c.name;
}

} // namespace
