/*
 * Checks the vCard text that VCardWriter produces. Each record's card is compared line by line
 * with an exact expected card, built with crlfLines. The tests also check that write emits the
 * cards of a slice in order with nothing between them. For every way a character can fall on the
 * 75-octet limit, they check that folded lines stay whole UTF-8 and unfold back to the logical
 * line. Records come from the shared helpers record, sliceOf and writtenBytes.
 */
#include "ExportTestSupport.h"

#include "export/VCardWriter.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ExportTestSupport;

namespace {

// Ends every line with CRLF, the last one included, and encodes as UTF-8; {"A","B"} becomes
// "A\r\nB\r\n", so expected cards can be written as plain lists.
QByteArray crlfLines(const QStringList& lines) {
    return (lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8();
}

// Only the title is set, so the card carries N, FN and ORG and otherwise only the fields a case
// adds.
CollectedRecord bareRecord(const QString& title) {
    CollectedRecord r;
    r.title = title;
    return r;
}

} // namespace

TEST(VCardWriter, WritesOneExactCardPerRecord) {
    // The comma, semicolon and backslash in the title each gain a backslash in N, FN and ORG,
    // while the same characters in the URL stay as they are. The CRLF in the address becomes a
    // literal \n, and the cleared city and blank keyword drop out of NOTE, leaving only the data
    // source.
    CollectedRecord escaped = record(u"A,B;C\\D"_s, u"13800000000"_s);
    escaped.address = u"1楼\r\n2楼"_s;
    escaped.url = u"https://e.com/a?x=1,2;3"_s;
    escaped.city.clear();
    escaped.keyword = u" "_s;
    escaped.source = u"百度"_s;

    // Thirty 3-byte characters make 90 octets. "ADR;TYPE=WORK:;;" is 16 octets, and 16 + 19×3 = 73
    // fits, while a twentieth character would make 76. So the fold comes after 19 characters, and
    // the continuation " " + 11×3 + ";;;;" is 38 octets.
    CollectedRecord longAddress = bareRecord(u"长地址"_s);
    longAddress.address = u"长"_s.repeated(30);

    struct Case {
        const char* name;
        CollectedRecord record;
        QString prefix;
        QStringList lines;
    };
    const Case cases[] = {
        {"prefix, several mobiles, landline",
         record(u"老王餐厅"_s, u"13800000000 13900000000"_s, u"020-12345678"_s),
         u"【推荐】"_s,
         {u"BEGIN:VCARD"_s, u"VERSION:3.0"_s, u"N:【推荐】老王餐厅;;;;"_s, u"FN:【推荐】老王餐厅"_s,
          u"ORG:【推荐】老王餐厅"_s, u"TEL;TYPE=CELL:13800000000"_s, u"TEL;TYPE=CELL:13900000000"_s,
          u"TEL;TYPE=WORK:020-12345678"_s, u"ADR;TYPE=WORK:;;中山路1号;;;;"_s,
          u"URL:https://example.com/poi/1"_s, u"NOTE:城市：广州市 关键字：餐饮 数据源：高德"_s,
          u"END:VCARD"_s}},
        {"escaping, no landline, url kept as is",
         escaped,
         {},
         {u"BEGIN:VCARD"_s, u"VERSION:3.0"_s, u"N:A\\,B\\;C\\\\D;;;;"_s, u"FN:A\\,B\\;C\\\\D"_s,
          u"ORG:A\\,B\\;C\\\\D"_s, u"TEL;TYPE=CELL:13800000000"_s,
          u"ADR;TYPE=WORK:;;1楼\\n2楼;;;;"_s, u"URL:https://e.com/a?x=1,2;3"_s,
          u"NOTE:数据源：百度"_s, u"END:VCARD"_s}},
        {"long Chinese address folded before a whole character",
         longAddress,
         {},
         {u"BEGIN:VCARD"_s, u"VERSION:3.0"_s, u"N:长地址;;;;"_s, u"FN:长地址"_s, u"ORG:长地址"_s,
          u"ADR;TYPE=WORK:;;"_s + u"长"_s.repeated(19), u" "_s + u"长"_s.repeated(11) + u";;;;"_s,
          u"END:VCARD"_s}},
    };
    // Compared as QString so that a failure prints readable text rather than bytes.
    for (const Case& c : cases)
        EXPECT_EQ(QString::fromUtf8(VCardWriter::card(c.record, c.prefix)),
                  QString::fromUtf8(crlfLines(c.lines)))
            << c.name;
}

TEST(VCardWriter, WritesCardsOfTheSliceInOrder) {
    const QList<CollectedRecord> records = {bareRecord(u"甲"_s), bareRecord(u"乙"_s)};
    const QByteArray bytes =
        writtenBytes([&](QIODevice& out) { VCardWriter::write(out, sliceOf(records)); });
    // The stream is exactly the two cards back to back with an empty prefix, with no separator
    // between them.
    EXPECT_EQ(bytes, VCardWriter::card(records[0], {}) + VCardWriter::card(records[1], {}));
}

// Every split point of 1-, 2-, 3- and 4-byte characters: each physical line stays within 75
// octets, is whole UTF-8, and unfolding gives back the logical line.
TEST(VCardWriter, FoldsAtEveryOffsetWithoutBreakingCharacters) {
    // One each of a 3-, 2-, 4- and 1-byte character, 10 octets in all; the 0–3 leading 'a's shift
    // every character across each possible fold offset.
    const QString mix = u"长é😀x"_s;
    for (int lead = 0; lead < 4; ++lead) {
        for (int length = 1; length <= 60; ++length) {
            const QString title = QString(lead, u'a') + mix.repeated(length);
            const QByteArray card = VCardWriter::card(bareRecord(title), {});
            // The trailing CRLF leaves an empty last piece, which the check below skips.
            const QList<QByteArray> lines = card.split('\n');
            for (QByteArray line : lines) {
                if (line.isEmpty())
                    continue;
                ASSERT_TRUE(line.endsWith('\r')) << lead << '/' << length;
                // Drops the '\r' so the 75-octet limit is measured on the content alone.
                line.chop(1);
                EXPECT_LE(line.size(), 75) << lead << '/' << length;
                // A fresh decoder for each line, so hasError reports a character cut at this
                // line's own ends.
                QStringDecoder decoder(QStringDecoder::Utf8);
                const QString decoded = decoder.decode(line);
                EXPECT_FALSE(decoder.hasError()) << lead << '/' << length;
            }
            QByteArray unfolded = card;
            // Removing CRLF followed by a space undoes the folding; the whole FN line must then
            // appear intact.
            unfolded.replace("\r\n ", "");
            EXPECT_TRUE(unfolded.contains((u"\r\nFN:"_s + title + u"\r\n"_s).toUtf8()))
                << lead << '/' << length;
        }
    }
}
