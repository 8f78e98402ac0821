/*
 * Checks parseRowsPerFile on typed field texts. Blank text falls back to 30000, surrounding blanks
 * are trimmed, and only positive whole numbers that fit in an int are accepted. Every refusal
 * throws an ExportError carrying rowsPerFileRefusal().
 */
#include "export/RowsPerFile.h"
#include "export/ExportError.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

TEST(RowsPerFile, ParsesOrRefusesTheFieldText) {
    struct Case {
        const char* name;
        QString text;
        std::optional<int> rows; // nullopt: refused
    };
    const Case cases[] = {
        {"designed default", u"20000"_s, 20000},
        {"emptied field", u""_s, 30000},
        {"blanks only", u"   "_s, 30000},
        {"surrounding blanks", u" 500 "_s, 500},
        {"one", u"1"_s, 1},
        {"letters", u"abc"_s, std::nullopt},
        {"zero", u"0"_s, std::nullopt},
        {"negative", u"-3"_s, std::nullopt},
        {"fraction", u"1.5"_s, std::nullopt},
        {"inner blank", u"1 000"_s, std::nullopt},
        {"beyond int", u"99999999999"_s, std::nullopt},
    };
    for (const Case& c : cases) {
        if (c.rows) {
            EXPECT_EQ(parseRowsPerFile(c.text), *c.rows) << c.name;
            continue;
        }
        try {
            parseRowsPerFile(c.text);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ExportError& error) {
            // Every refused text gets the same message, so the whole message is compared.
            EXPECT_EQ(error.message(), rowsPerFileRefusal()) << c.name;
        }
    }
}
