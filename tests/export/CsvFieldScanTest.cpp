#include "export/CsvFieldScan.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <random>

using namespace CsvFieldScan;

TEST(CsvFieldScan, FindsWhatMattersToCsv) {
    struct Case {
        const char* name;
        QByteArray field;
        unsigned found;
    };
    const QByteArray longAscii(40, 'a');
    const Case cases[] = {
        {"empty", "", 0},
        {"plain", "abc 123", 0},
        {"chinese", "广州市天河区", 0},
        {"comma late in a long field", longAscii + QByteArray("广州,") + longAscii, NeedsQuotes},
        {"quote", "say \"hi\"", NeedsQuotes},
        {"line feed in a 16-byte block", "0123456789\n12345", NeedsQuotes},
        {"carriage return", "a\rb", NeedsQuotes},
        {"nul", QByteArray("a\0b", 3), HasNul},
        {"nul and comma", QByteArray("a\0,", 3), HasNul | NeedsQuotes},
        {"four-byte character", "\xF0\x9F\x98\x80", 0},
        {"cut sequence", "\xE5\xB9", Malformed},
        {"lone continuation", "ab\x80", Malformed},
        {"overlong slash", "\xC0\xAF", Malformed},
        {"overlong three bytes", "\xE0\x80\xAF", Malformed},
        {"encoded surrogate", "\xED\xA0\x80", Malformed},
        {"past U+10FFFF", "\xF4\x90\x80\x80", Malformed},
        {"F5 lead", "\xF5\x80\x80\x80", Malformed},
        {"bad byte after a long ASCII run", longAscii + QByteArray("\xFF"), Malformed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scan(c.field), c.found) << c.name;
}

// A field counts as malformed exactly when Qt would not read it back unchanged, so the bytes
// written for it are the ones the rest of the program shows. Short strings from an alphabet of
// the bytes where UTF-8's rules have their edges cover every lead and every boundary.
TEST(CsvFieldScan, MalformedExactlyWhereQtFindsInvalidUtf8) {
    const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                   0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE,
                                   0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFE, 0xFF};
    std::mt19937 random(20261213);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(edges) - 1);
    std::uniform_int_distribution<int> length(0, 6);
    for (int i = 0; i < 200000; ++i) {
        QByteArray field;
        for (int n = length(random); n > 0; --n)
            field += char(edges[pick(random)]);
        const bool qtValid =
            QByteArrayView(field).isValidUtf8() && QString::fromUtf8(field).toUtf8() == field;
        ASSERT_EQ(!(scan(field) & Malformed), qtValid) << field.toHex().toStdString();
    }
}
