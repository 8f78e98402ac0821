// Texts that go into injected scripts, and the texts that come back as steps.
#include "browser/ScriptText.h"
#include "browser/LocalSchemeHandler.h"
#include "browser/ScriptLibrary.h"
#include "browser/StepText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One row of a table test; name is streamed into each failing expectation so the row that broke
// can be found inside the loop.
struct TextCase {
    const char* name;
    QString input;
    QString expected;
};

TEST(ScriptText, StringContentEscapesOnlyWhatCouldEndTheLiteralOrTheScript) {
    const TextCase cases[] = {
        {"ordinary city", u"北京市"_s, u"北京市"_s},
        {"ordinary keyword with blank and ampersand", u"餐饮 A&B"_s, u"餐饮 A&B"_s},
        {"empty", u""_s, u""_s},
        {"single quote", u"it's"_s, u"it\\'s"_s},
        {"double quote", u"say \"hi\""_s, u"say \\\"hi\\\""_s},
        {"backslash", u"a\\b"_s, u"a\\\\b"_s},
        {"closing script tag", u"</script>"_s, u"\\u003c/script\\u003e"_s},
        {"line ends and tab", u"a\nb\rc\td"_s, u"a\\nb\\rc\\td"_s},
        {"line and paragraph separators", u"a\u2028b\u2029"_s, u"a\\u2028b\\u2029"_s},
        {"other control characters", u"\u0001\u007f"_s, u"\\u0001\\u007f"_s},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(jsStringContent(c.input), c.expected) << c.name;
}

TEST(ScriptText, NumberTextLetsOnlyNumbersThrough) {
    // Only text that already reads as a number literal passes unchanged. Empty text, a leading
    // blank, a word or injected code all come back as the text NaN, so the result can always be
    // placed into script source as an expression.
    const TextCase cases[] = {
        {"decimal", u"116.397128"_s, u"116.397128"_s},
        {"negative integer", u"-3"_s, u"-3"_s},
        {"exponent", u"1.5e-3"_s, u"1.5e-3"_s},
        {"leading point", u".5"_s, u".5"_s},
        {"not a number", u"NaN"_s, u"NaN"_s},
        {"empty", u""_s, u"NaN"_s},
        {"code", u"1);alert(1);("_s, u"NaN"_s},
        {"blank around", u" 1"_s, u"NaN"_s},
        {"word", u"undefined"_s, u"NaN"_s},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(jsNumberText(c.input), c.expected) << c.name;
}

TEST(StepTextReading, ReadsStrictDecimalIntegers) {
    // An optional sign and leading zeros are accepted. Blanks, hex, fractions, full-width digits
    // and values outside int are refused. 2147483648 is one more than the largest int
    // (2147483647), so it gives nullopt rather than a wrapped value.
    const struct {
        const char* name;
        QString text;
        std::optional<int> value;
    } cases[] = {
        {"digits", u"20"_s, 20},
        {"minus", u"-4"_s, -4},
        {"plus", u"+5"_s, 5},
        {"leading zeros", u"007"_s, 7},
        {"blank before", u" 3"_s, std::nullopt},
        {"hex", u"0x10"_s, std::nullopt},
        {"fraction", u"1.0"_s, std::nullopt},
        {"full-width digit", u"３"_s, std::nullopt},
        {"overflow", u"2147483648"_s, std::nullopt},
        {"empty", u""_s, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepText::decimalValue(c.text), c.value) << c.name;
}

TEST(ScriptLibraryFile, LinesAreJoinedWithNothingBetweenThem) {
    QTemporaryDir folder;
    QFile file(ScriptLibrary::filePath(folder.path()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file mixes CRLF, LF and lone CR line ends and ends with the UTF-8 bytes of one
    // character. The expected text shows that every kind of line break is removed with nothing put
    // in its place, and that the bytes are decoded as UTF-8.
    file.write("var a = 1;\r\nvar b = 2;\nvar c = 3;\rwindow.x = '\xe4\xb8\xad';\n");
    file.close();
    EXPECT_EQ(ScriptLibrary::read(folder.path()),
              u"var a = 1;var b = 2;var c = 3;window.x = '中';"_s);
    // A folder that holds no library file gives nullopt, not an empty script.
    EXPECT_EQ(ScriptLibrary::read(folder.filePath(u"missing"_s)), std::nullopt);
}

TEST(LocalScheme, AddressesMapOntoLocalFiles) {
    const TextCase cases[] = {
        {"empty host", u"local:///tmp/a/b.html"_s, u"/tmp/a/b.html"_s},
        {"localhost", u"local://localhost/tmp/b.html"_s, u"/tmp/b.html"_s},
        {"first folder as host", u"local://tmp/c.html"_s, u"/tmp/c.html"_s},
        {"encoded blank", u"local:///tmp/a%20b.html"_s, u"/tmp/a b.html"_s},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(LocalSchemeHandler::filePathOf(QUrl(c.input)), c.expected) << c.name;
}

} // namespace
