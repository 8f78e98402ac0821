// The source table users and stored files see: window order, queue numbers, command-line names,
// and the pace of each source's driver.
#include "sources/SourceCatalog.h"
#include "sources/SourceRegistry.h"
#include "sources/map360/Map360RecordCleaning.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SourceCatalog, NumbersNamesAndDriversOfEverySource) {
    // Numbers are 1-based and equal each source's position in SourceCatalog::all(); names are the
    // command-line forms.
    const struct {
        SourceId id;
        int number;
        QString name;
        bool hasDriver;
        int tickIntervalMs;
        bool expandsDistricts;
    } rows[] = {
        {SourceId::Amap, 1, u"amap"_s, true, 1500, false},
        {SourceId::Map360, 2, u"360"_s, true, 1800, true},
        {SourceId::Baidu, 3, u"baidu"_s, true, 1000, true},
        {SourceId::Sogou, 4, u"sogou"_s, true, 1000, true},
        {SourceId::Tencent, 5, u"tencent"_s, true, 500, true},
        {SourceId::Mapbar, 6, u"mapbar"_s, true, 1000, true},
        {SourceId::Tianditu, 7, u"tianditu"_s, true, 1000, false},
    };
    // Asserted first, so a table longer or shorter than the catalog stops the test before the
    // per-row checks.
    ASSERT_EQ(SourceCatalog::all().size(), qsizetype(std::size(rows)));
    for (const auto& row : rows) {
        const std::string name = row.name.toStdString();
        EXPECT_EQ(SourceCatalog::number(row.id), row.number) << name;
        EXPECT_EQ(SourceCatalog::fromNumber(row.number), row.id) << name;
        EXPECT_EQ(SourceCatalog::all().at(row.number - 1), row.id) << name;
        EXPECT_EQ(SourceCatalog::name(row.id), row.name) << name;
        EXPECT_EQ(SourceCatalog::fromName(row.name), row.id) << name;
        // Every row here expects a driver; traits are read only through SourceRegistry, and only
        // for sources that have one.
        EXPECT_EQ(SourceRegistry::has(row.id), row.hasDriver) << name;
        if (row.hasDriver) {
            EXPECT_EQ(SourceRegistry::traits(row.id).id, row.id) << name;
            EXPECT_EQ(SourceRegistry::traits(row.id).tickIntervalMs, row.tickIntervalMs) << name;
            EXPECT_EQ(SourceRegistry::traits(row.id).expandsDistricts, row.expandsDistricts)
                << name;
        }
    }
    // Numbers outside 1 to 7 and a name not in the table both give an empty result.
    EXPECT_FALSE(SourceCatalog::fromNumber(0));
    EXPECT_FALSE(SourceCatalog::fromNumber(8));
    EXPECT_FALSE(SourceCatalog::fromName(u"gaode"_s));
}

TEST(Map360RecordCleaning, RemovesTheDetailLinkAndAddressLabelOnce) {
    // The title loses a trailing "- 详情>>" or a bare 详情; the address loses only its first 地址：
    // label, so a doubled label keeps one.
    const struct {
        const char* name;
        QString title, address, cleanTitle, cleanAddress;
    } rows[] = {
        {"decorated", u"甲店- 详情>>"_s, u"地址：长安街1号"_s, u"甲店"_s, u"长安街1号"_s},
        {"bare 详情", u"甲店详情"_s, u"长安街1号"_s, u"甲店"_s, u"长安街1号"_s},
        {"only the first label", u"甲店"_s, u"地址：地址：1号"_s, u"甲店"_s, u"地址：1号"_s},
        {"nothing to clean", u"乙店"_s, u"2号"_s, u"乙店"_s, u"2号"_s},
    };
    for (const auto& row : rows) {
        QString title = row.title;
        QString address = row.address;
        // Both strings are edited in place, which is why each row copies its texts first.
        Map360RecordCleaning::clean(title, address);
        EXPECT_EQ(title, row.cleanTitle) << row.name;
        EXPECT_EQ(address, row.cleanAddress) << row.name;
    }
}
