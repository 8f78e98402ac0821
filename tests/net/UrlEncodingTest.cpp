/*
 * Checks encodeUrl against a table of inputs. Each row's QString is encoded and the bytes are
 * compared with the expected ones, and SCOPED_TRACE names the row on failure. Characters a URL may
 * carry pass unchanged, including reserved ones, existing escapes and a lone percent sign. Blanks,
 * quotes, braces, control characters and non-ASCII text become %XX escapes of their UTF-8 bytes.
 */
#include "net/UrlEncoding.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(EncodeUrl, EncodesOnlyWhatAUrlMayNotCarry) {
    const struct {
        const char* name;
        QString url;
        QByteArray expected;
    } rows[] = {
        {"plain address", u"http://host:8080/a/b.html"_s, "http://host:8080/a/b.html"},
        {"blank", u"/s?k=a b"_s, "/s?k=a%20b"},
        {"Chinese as UTF-8", u"/s?wd=中文"_s, "/s?wd=%E4%B8%AD%E6%96%87"},
        {"reserved kept", u":/?#[]@!$&'()*+,;="_s, ":/?#[]@!$&'()*+,;="},
        {"unreserved kept", u"AZaz09-._~"_s, "AZaz09-._~"},
        {"existing escape kept", u"/a%20b"_s, "/a%20b"},
        {"lone percent kept", u"100%"_s, "100%"},
        {"percent next to Chinese", u"%中%"_s, "%%E4%B8%AD%"},
        {"quotes and brackets", u"\"<>{}"_s, "%22%3C%3E%7B%7D"},
        {"backslash pipe caret backtick", u"\\|^`"_s, "%5C%7C%5E%60"},
        {"control characters", u"a\tb\nc"_s, "a%09b%0Ac"},
        {"JSON query", u"/q?postStr={\"keyWord\":\"北京 超市\"}&type=query"_s,
         "/q?postStr=%7B%22keyWord%22:%22%E5%8C%97%E4%BA%AC%20%E8%B6%85%E5%B8%82%22%7D&type=query"},
        {"empty", {}, {}},
    };
    // Worked case: the blank in "a b" becomes %20, and the single character 中 becomes its three
    // UTF-8 bytes %E4%B8%AD.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(encodeUrl(row.url), row.expected);
    }
}
