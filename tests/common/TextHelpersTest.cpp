#include "common/TextHelpers.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

// Empty pieces between or after separators stay in the result, so "a,,b," gives four pieces. A
// doubled "@@@" leaves an empty middle piece. An empty separator leaves the text whole, and empty
// text gives one null piece.
TEST(SplitText, KeepsEveryPieceInOrder) {
    // 300 ideographs, so the row shows that a long piece comes back whole and is not cut.
    const QString longPiece(300, u'长');
    const struct {
        const char* name;
        QString text;
        QString separator;
        QStringList pieces;
    } rows[] = {
        {"empty pieces kept", u"a,,b,"_s, u","_s, {u"a"_s, {}, u"b"_s, {}}},
        {"empty text", {}, u","_s, {QString()}},
        {"no separator", u"abc"_s, u","_s, {u"abc"_s}},
        {"long separator", u"x@@@y"_s, u"@@@"_s, {u"x"_s, u"y"_s}},
        {"job without district", u"北京市@@@@@@餐饮"_s, u"@@@"_s, {u"北京市"_s, {}, u"餐饮"_s}},
        {"long piece whole", longPiece + u",z", u","_s, {longPiece, u"z"_s}},
        {"empty separator", u"a,b"_s, {}, {u"a,b"_s}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(splitText(row.text, row.separator), row.pieces);
    }
}

// A separator that is the very last character is dropped, and nothing else changes: "138 ;" keeps
// its blank. Otherwise blanks and control characters are trimmed from both ends, so "138; "
// becomes "138;" with its separator kept.
TEST(TrimTrailingSeparator, RemovesOneSeparatorOnlyFromUntrimmedText) {
    const struct {
        const char* name;
        QString text;
        QChar separator;
        QString expected;
    } rows[] = {
        {"one separator", u"138;"_s, u';', u"138"_s},
        {"only the last of two", u"138;;"_s, u';', u"138;"_s},
        {"blank after separator", u"138; "_s, u';', u"138;"_s},
        {"leading blank", u" 138"_s, u';', u"138"_s},
        {"no separator", u"138"_s, u';', u"138"_s},
        {"empty", {}, u';', {}},
        {"blank before separator stays", u"138 ;"_s, u';', u"138 "_s},
        {"control characters count as blanks", u"\t138;\r\n"_s, u';', u"138;"_s},
        {"only a separator", u";"_s, u';', {}},
        {"other separator", u"138,"_s, u';', u"138,"_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(trimTrailingSeparator(row.text, row.separator), row.expected);
    }
}

// The range is U+4E00 to U+9FA5 inclusive, and the rows probe each edge and one step past it. A
// NUL ends the search, so an ideograph after it does not count.
TEST(ContainsCjkIdeograph, LooksOnlyBeforeTheFirstNul) {
    const struct {
        const char* name;
        QString text;
        bool expected;
    } rows[] = {
        {"latin", u"abc"_s, false},
        {"after digits", u"1380000中"_s, true},
        {"after a NUL", u"138"_s + QChar(0) + u"中", false},
        {"last of the range", QString(QChar(0x9FA5)), true},
        {"past the range", QString(QChar(0x9FA6)), false},
        {"before the range", QString(QChar(0x4DFF)), false},
        {"first of the range", QString(QChar(0x4E00)), true},
        {"empty", {}, false},
        {"full-width punctuation", u"，。"_s, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(containsCjkIdeograph(row.text), row.expected);
    }
}

// Ideographs, full-width forms, U+3000 and a code point outside the basic plane take two columns
// each. Half-width katakana takes one, and combining marks, tab and newline take none. For
// example, "--source <名称>" has 11 narrow characters plus 2 wide ones: 11 + 2×2 = 15.
TEST(DisplayWidth, CountsTerminalColumns) {
    const struct {
        const char* name;
        QString text;
        int columns;
    } rows[] = {
        {"empty", {}, 0},
        {"latin", u"--source"_s, 8},
        {"ideographs", u"城市"_s, 4},
        {"mixed", u"--source <名称>"_s, 15},
        {"full-width punctuation", u"（，）"_s, 6},
        {"ideographic space", u"\u3000"_s, 2},
        {"half-width katakana", u"\uFF71"_s, 1},
        {"combining mark", u"e\u0301"_s, 1},
        {"outside the basic plane", QString::fromUcs4(U"\U00020000"), 2},
        {"tab and newline", u"\t\n"_s, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(displayWidth(row.text), row.columns);
    }
}

TEST(DecodeUnicodeEscapes, DecodesEachEscapeToOneCodeUnit) {
    const struct {
        const char* name;
        QString text;
        QString expected;
    } rows[] = {
        {"two ideographs", u"\\u4e2d\\u6587"_s, u"中文"_s},
        {"inside text", u"a\\u0041b"_s, u"aAb"_s},
        {"short at the end", u"x\\u41"_s, u"xA"_s},
        {"upper-case digits", u"\\u4E2D"_s, u"中"_s},
        {"surrogate pair", u"\\ud83d\\ude00"_s, u"😀"_s},
        {"other escapes kept", u"\\\"a\\/b\\n"_s, u"\\\"a\\/b\\n"_s},
        {"escaped backslash then u", u"\\\\u0041"_s, u"\\A"_s},
        {"only four digits taken", u"\\u00411"_s, u"A1"_s},
        {"no escape", u"plain"_s, u"plain"_s},
        {"empty", {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeUnicodeEscapes(row.text), row.expected);
    }
}

TEST(DecodeUnicodeEscapes, RaisesOnDigitsThatAreNotHex) {
    const struct {
        const char* name;
        QString text;
    } rows[] = {
        {"at the very end", u"abc\\u"_s}, {"letters", u"\\uZZZZ"_s},
        {"partly hex", u"\\u12zz"_s},     {"bad escape after a good one", u"\\u0041\\uzz"_s},
        {"sign", u"\\u+041"_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW(decodeUnicodeEscapes(row.text), std::invalid_argument);
    }
}
