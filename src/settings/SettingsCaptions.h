#pragma once

#include <QString>

// The captions of the settings dialog that differ between editions of the program.
struct SettingsCaptions {
    QString keyGroupTitle;
    QString keyExampleHint;
    QString registerLinkText;
    bool tutorialLinkVisible = false;
    bool keyGroupVisible = true;
};

SettingsCaptions settingsCaptions(const QString& edition);
