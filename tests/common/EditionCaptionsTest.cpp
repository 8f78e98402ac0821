/*
 * Checks the caption table that editionCaptions builds for a named edition and that
 * currentEditionCaptions builds for this build. Each test compares the radio captions and source
 * labels, which are indexed by source, and the four visibility flags with fixed expectations.
 */
#include "common/EditionCaptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(EditionCaptions, EveryEditionHasItsSourceCaptions) {
    struct Case {
        QString edition;
        QString amapRadio, tiandituRadio, tencentLabel;
        bool tencentVisible, columnsHidden, manualLink, keyGroup;
    };
    // Both editions without a visible tencent radio expect an empty label at index 4 and no key
    // group.
    const Case cases[] = {
        {u"tavelle"_s, u"高德地图"_s, u"天地图"_s, u"腾讯"_s, true, false, true, true},
        {u"mirevo"_s, u"高德地图"_s, u"天地图"_s, u"腾讯"_s, true, false, true, true},
        {u"pondara"_s, u"数据源A"_s, u"数据源G"_s, u"数据源E"_s, true, true, false, true},
        {u"lumora"_s, u"数据源1"_s, u"数据源2"_s, QString(), false, true, false, false},
        {u"qestal"_s, u"数据源1"_s, u"数据源2"_s, QString(), false, true, false, false},
    };
    for (const Case& c : cases) {
        const EditionCaptions e = editionCaptions(c.edition);
        // SCOPED_TRACE names the edition in any failing expectation of the loop.
        SCOPED_TRACE(c.edition.toStdString());
        EXPECT_EQ(e.radioCaptions.at(0), c.amapRadio);
        EXPECT_EQ(e.radioCaptions.at(6), c.tiandituRadio);
        EXPECT_EQ(e.sourceLabels.at(4), c.tencentLabel);
        if (c.columnsHidden) // these editions label records with the radio captions
            EXPECT_EQ(e.sourceLabels, e.radioCaptions);
        EXPECT_EQ(e.tencentRadioVisible, c.tencentVisible);
        EXPECT_EQ(e.coordinateColumnsHidden, c.columnsHidden);
        EXPECT_EQ(e.manualLinkVisible, c.manualLink);
        EXPECT_EQ(e.keyGroupVisible, c.keyGroup);
    }
}

// The values rise by 80 in caption-number order. Index 0 (8) is 数据源1, 6 (88) is 数据源2, 1 (248) is
// 数据源4 and 3 (328) is 数据源5, while the hidden index 4 gets -1.
TEST(EditionCaptions, NumberedEditionsPlaceTheirRadiosInNumberOrder) {
    const EditionCaptions e = editionCaptions(u"lumora"_s);
    // Amap, 360, Baidu, Sogou, Tencent (hidden), Mapbar, Tianditu.
    EXPECT_EQ(e.radioLeft, (QList<int>{8, 248, 168, 328, -1, 408, 88}));
    EXPECT_EQ(e.radioCaptions.at(1), u"数据源4"_s);
    EXPECT_EQ(e.radioCaptions.at(3), u"数据源5"_s);
}

// The full seven-label list and the help text's ending are pinned here. A build that picks an
// edition with numbered captions would fail, since those editions reuse the radio captions as
// labels.
TEST(EditionCaptions, ThisBuildKeepsTheDesignedCaptions) {
    const EditionCaptions e = currentEditionCaptions();
    EXPECT_EQ(e.sourceLabels, (QStringList{u"高德"_s, u"360"_s, u"百度"_s, u"搜狗"_s, u"腾讯"_s,
                                           u"图吧"_s, u"天地图"_s}));
    EXPECT_TRUE(e.helpText1.endsWith(u"腾讯和高德地图建议只输入城市名如 广州市"_s));
}
