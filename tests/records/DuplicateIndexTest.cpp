/*
 * Checks DuplicateIndex against a brute-force rule. scanForDuplicate walks every kept record, and
 * expectIndexMatchesScan asks both it and the index about every combination of a small value set,
 * in both modes. One test fills the index and the kept list side by side from seeded random picks,
 * then clears both and adds a single record. The other test adds enough records to push the
 * index's table through many growths, then checks that each added mobile is found and no unadded
 * one is.
 */
#include "records/DuplicateIndex.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Record = std::array<QString, 4>; // title, address, mobile, landline

// The rule the index must answer like: a scan of every kept record.
bool scanForDuplicate(const std::vector<Record>& kept, bool phoneMode, const Record& offered) {
    const auto& [title, address, mobile, landline] = offered;
    for (const Record& r : kept) {
        bool duplicate;
        // In phone mode the comparison narrows to the phone fields that are set. Both mobile and
        // landline must match when both are given; otherwise whichever one is non-empty must
        // match. With neither set, or outside phone mode, all four fields must be equal. Example:
        // offered {x, y, "a", ""} in phone mode duplicates any kept record whose mobile is "a",
        // whatever its title.
        if (phoneMode && !mobile.isEmpty() && !landline.isEmpty())
            duplicate = r[2] == mobile && r[3] == landline;
        else if (phoneMode && !landline.isEmpty())
            duplicate = r[3] == landline;
        else if (phoneMode && !mobile.isEmpty())
            duplicate = r[2] == mobile;
        else
            duplicate = r == offered;
        if (duplicate)
            return true;
    }
    return false;
}

void expectIndexMatchesScan(const DuplicateIndex& index, const std::vector<Record>& kept,
                            const QStringList& values, const char* when) {
    // Six values over four fields and two modes give 6^4 × 2 = 2592 queries per call, covering
    // empty fields and every mix of the phone rules.
    for (const bool phoneMode : {false, true})
        for (const QString& title : values)
            for (const QString& address : values)
                for (const QString& mobile : values)
                    for (const QString& landline : values) {
                        const Record offered{title, address, mobile, landline};
                        ASSERT_EQ(index.hasDuplicate(phoneMode, title, address, mobile, landline),
                                  scanForDuplicate(kept, phoneMode, offered))
                            << when << ": mode " << phoneMode << " [" << qPrintable(title) << "|"
                            << qPrintable(address) << "|" << qPrintable(mobile) << "|"
                            << qPrintable(landline) << "]";
                    }
}

TEST(DuplicateIndex, AnswersLikeAScanOfTheKeptRecords) {
    // "ab" + "c" and "a" + "bc" must stay apart: fields are fingerprinted one by one.
    const QStringList values = {QString(), u"a"_s, u"b"_s, u"ab"_s, u"c"_s, u"bc"_s};
    // The fixed seed makes the random records the same on each run, so a failure repeats.
    QRandomGenerator random(20240607);
    const auto pick = [&] { return values[random.bounded(int(values.size()))]; };
    DuplicateIndex index;
    std::vector<Record> kept;
    // Before any add, the index must report no duplicate for any query, just as a scan of an empty
    // list does.
    expectIndexMatchesScan(index, kept, values, "empty");
    for (int i = 0; i < 40; ++i) {
        kept.push_back({pick(), pick(), pick(), pick()});
        index.add(kept.back()[0], kept.back()[1], kept.back()[2], kept.back()[3]);
    }
    expectIndexMatchesScan(index, kept, values, "after filling");

    // Clearing must drop all earlier records, so afterwards only the single record added below may
    // match.
    index.clear();
    kept.clear();
    index.add(u"a"_s, u"b"_s, {}, {});
    kept.push_back({u"a"_s, u"b"_s, {}, {}});
    expectIndexMatchesScan(index, kept, values, "after clearing");
}

// Past many growths of its table the index still finds every kept record and no other.
TEST(DuplicateIndex, KeepsEveryRecordAcrossGrowth) {
    DuplicateIndex index;
    constexpr int kKept = 200000;
    for (int i = 0; i < kKept; ++i)
        index.add(u"店%1"_s.arg(i), {}, u"1%1"_s.arg(i, 10, 10, QChar(u'0')), {});
    EXPECT_EQ(index.size(), size_t(kKept));
    int missed = 0;
    int falseHits = 0;
    for (int i = 0; i < kKept; ++i) {
        missed += !index.hasDuplicate(true, {}, {}, u"1%1"_s.arg(i, 10, 10, QChar(u'0')), {});
        // A "2" prefix gives numbers that no record has, so any hit here is a false match.
        falseHits += index.hasDuplicate(true, {}, {}, u"2%1"_s.arg(i, 10, 10, QChar(u'0')), {});
    }
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(falseHits, 0);
}

} // namespace
