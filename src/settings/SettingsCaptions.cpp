/*
 * Picks the settings dialog's key captions and link visibility for an edition. The key group's
 * visibility comes from the edition's shared captions, and only the main edition shows the
 * tutorial link.
 */
#include "settings/SettingsCaptions.h"

#include "common/EditionCaptions.h"

using namespace Qt::StringLiterals;

SettingsCaptions settingsCaptions(const QString& edition) {
    SettingsCaptions captions;
    captions.keyGroupVisible = editionCaptions(edition).keyGroupVisible;
    captions.tutorialLinkVisible = edition == Edition::Main;
    if (edition == Edition::Neutral) {
        // This edition never names the map service.
        captions.keyGroupTitle = u"需要一个key才能使用"_s;
        captions.keyExampleHint =
            u"请注册一个Key，大概长这样：JX2RC-HM7QA-TN4LZ-PW9GE-KD3VY-BF8US"_s;
        captions.registerLinkText = u"现在就去注册Key"_s;
    } else {
        captions.keyGroupTitle = u"腾讯地图需要一个key才能使用"_s;
        captions.keyExampleHint =
            u"请注册一个腾讯地图的Key，大概长这样：JX2RC-HM7QA-TN4LZ-PW9GE-KD3VY-BF8US"_s;
        captions.registerLinkText = u"去注册腾讯地图Key"_s;
    }
    return captions;
}
