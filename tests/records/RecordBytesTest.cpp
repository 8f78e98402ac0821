/*
 * Tests that RecordBytes reads back each stored field exactly as decoding its bytes as UTF-8 and
 * encoding them again would give. asReadAsText is that reference. storedWithTitle builds a record
 * with only a title and a URL, so every other field must read empty. A table pins specific cases,
 * and a randomized test covers byte strings drawn from UTF-8 boundary bytes.
 */
#include "records/RecordBytes.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <random>

namespace {

// The stored bytes as the rest of the program reads them: decoded to text, encoded again.
QByteArray asReadAsText(const QByteArray& stored) {
    return QString::fromUtf8(stored).toUtf8();
}

RecordBytes storedWithTitle(const QByteArray& title) {
    RecordBytes record;
    RecordBytes::Fields fields;
    fields[RecordBytes::Title] = title;
    fields[RecordBytes::Url] = "https://example.com/1";
    record.assignStored(fields);
    return record;
}

} // namespace

TEST(RecordBytes, StoredTextsReadAsTheyReadAsText) {
    struct Case {
        const char* name;
        QByteArray stored;
        QByteArray read;
    };
    const QByteArray longAscii(40, 'a');
    // Invalid sequences read as replacement characters, so a single 0xFF becomes EF BF BD. Only
    // one leading byte-order mark is dropped: a second one, or one later in the text, stays.
    const Case cases[] = {
        {"plain", "广州市天河区", "广州市天河区"},
        {"empty", "", ""},
        {"four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"NUL kept for the writer", QByteArray("a\0b", 3), QByteArray("a\0b", 3)},
        {"leading byte-order mark dropped", "\xEF\xBB\xBF=1", "=1"},
        {"only the first of two marks",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "a",
         "\xEF\xBB\xBF"
         "a"},
        {"a mark inside kept", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
        {"cut sequence", "\xE5\xB9", asReadAsText("\xE5\xB9")},
        {"overlong slash", "\xC0\xAF", asReadAsText("\xC0\xAF")},
        {"encoded surrogate", "\xED\xA0\x80", asReadAsText("\xED\xA0\x80")},
        {"bad byte after a long ASCII run", longAscii + QByteArray("\xFF"),
         longAscii + QByteArray("\xEF\xBF\xBD")},
    };
    for (const Case& c : cases) {
        const RecordBytes record = storedWithTitle(c.stored);
        // Each expected value must itself be valid UTF-8, so the table cannot demand bytes that no
        // read could return.
        ASSERT_TRUE(c.read.isValidUtf8()) << c.name;
        EXPECT_EQ(record.field(RecordBytes::Title), QByteArrayView(c.read)) << c.name;
        EXPECT_EQ(record.field(RecordBytes::Url), "https://example.com/1") << c.name;
        EXPECT_EQ(record.field(RecordBytes::Mobile), "") << c.name;
    }
}

// Short strings from an alphabet of the bytes where UTF-8's rules have their edges (and the
// byte-order mark's) cover every lead byte and every boundary: each reads exactly as the text
// the rest of the program shows.
TEST(RecordBytes, AnyStoredBytesReadAsTheyReadAsText) {
    // These bytes sit at the edges of ranges UTF-8 treats differently. Examples are 0x7F/0x80
    // between ASCII and continuation bytes, 0xC1/0xC2 around the smallest valid two-byte lead, and
    // 0xF4/0xF5 at the last valid lead.
    const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBB,
                                   0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED,
                                   0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFE, 0xFF};
    std::mt19937 random(20261213);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(edges) - 1);
    std::uniform_int_distribution<int> length(0, 20);
    for (int i = 0; i < 100000; ++i) {
        QByteArray stored;
        for (int n = length(random); n > 0; --n)
            stored += char(edges[pick(random)]);
        // Every eighth string starts with a byte-order mark, so mark handling is mixed with
        // arbitrary bytes after it.
        if (i % 8 == 0)
            stored.prepend("\xEF\xBB\xBF");
        ASSERT_EQ(storedWithTitle(stored).field(RecordBytes::Title),
                  QByteArrayView(asReadAsText(stored)))
            << stored.toHex().toStdString();
    }
}
