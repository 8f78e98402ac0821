#pragma once

#include <QStringList>

class QCoreApplication;

// The program speaks Chinese whatever the machine's locale: Qt's own texts (the buttons of
// message boxes, the file dialog, the edit menus) come from Qt's Chinese translations, and the
// locale is Chinese, so that dates and numbers in Qt's dialogs read as a Chinese user expects
// and the embedded browser, which takes its language from the locale when it starts, shows its
// pages and asks the sites in zh-CN.
namespace UiLanguage {

// Before the first browser page is made (the browser reads its language once, when it starts).
void useChineseLocale();

// Loads Qt's Chinese catalogues (qtbase, qtwebengine) from Qt's translation folder into app;
// returns those that could not be loaded (the texts of a missing one stay in English).
QStringList installQtTranslations(QCoreApplication& app);

} // namespace UiLanguage
