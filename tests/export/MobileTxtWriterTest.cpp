/*
 * Checks that uniqueNumbers keeps each mobile number once, in the order it is first seen across
 * pages, skipping landline-only records and extra blanks. It also checks that write puts each
 * number on its own CRLF-ended line.
 */
#include "ArchivedRecords.h"
#include "ExportTestSupport.h"

#include "export/MobileTxtWriter.h"
#include "store/FirstSeenTexts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ExportTestSupport;

TEST(MobileTxtWriter, KeepsEachNumberOnceInOrderOfFirstAppearance) {
    const QList<CollectedRecord> records = {
        record(u"a"_s, u"13900000002 13800000001"_s),
        record(u"b"_s, u""_s, u"020-12345678"_s), // landline only: nothing to list
        record(u"c"_s, u"13800000001  13700000003 "_s),
        record(u"d"_s, u"13900000002"_s),
    };
    const ArchivedRecords archived(records);
    const auto source = archived.source(2); // numbers repeat across pages
    FirstSeenTexts unique;
    MobileTxtWriter::uniqueNumbers(*source, unique);
    const QStringList numbers = unique.read(0, 100);
    // 13800000001 first appears in record a, after 13900000002, so it stays second even though
    // record c lists it first.
    EXPECT_EQ(numbers, (QStringList{u"13900000002"_s, u"13800000001"_s, u"13700000003"_s}));

    const QByteArray bytes = writtenBytes([&](QIODevice& out) {
        MobileTxtWriter::write(out, std::span<const QString>(numbers.constData(),
                                                             size_t(numbers.size())));
    });
    EXPECT_EQ(bytes, QByteArray("13900000002\r\n13800000001\r\n13700000003\r\n"));
}
