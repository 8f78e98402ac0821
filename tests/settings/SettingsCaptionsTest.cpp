/*
 * Checks that settingsCaptions turns an edition name into the key-group title, the register-link
 * text, the key example hint and whether the key group and tutorial link are shown.
 */
#include "settings/SettingsCaptions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SettingsCaptions, FollowTheEdition) {
    struct Row {
        QString edition;
        QString keyGroupTitle;
        QString registerLinkText;
        bool tutorialLinkVisible;
        bool keyGroupVisible;
    };
    const QString tencentTitle = u"腾讯地图需要一个key才能使用"_s;
    const QString tencentLink = u"去注册腾讯地图Key"_s;
    // Only mirevo shows the tutorial link, and lumora and qestal hide the key group. pondara alone
    // has a title and link text without the map service's name.
    const Row rows[] = {
        {u"tavelle"_s, tencentTitle, tencentLink, false, true},
        {u"mirevo"_s, tencentTitle, tencentLink, true, true},
        {u"pondara"_s, u"需要一个key才能使用"_s, u"现在就去注册Key"_s, false, true},
        {u"lumora"_s, tencentTitle, tencentLink, false, false},
        {u"qestal"_s, tencentTitle, tencentLink, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(qPrintable(row.edition));
        const SettingsCaptions captions = settingsCaptions(row.edition);
        EXPECT_EQ(captions.keyGroupTitle, row.keyGroupTitle);
        EXPECT_EQ(captions.registerLinkText, row.registerLinkText);
        EXPECT_EQ(captions.tutorialLinkVisible, row.tutorialLinkVisible);
        EXPECT_EQ(captions.keyGroupVisible, row.keyGroupVisible);
        // The hint names the map service for every edition in the table except pondara, matching
        // the title and link rows above.
        EXPECT_EQ(captions.keyExampleHint.contains(u"腾讯地图"_s), row.edition != u"pondara"_s);
    }
}
