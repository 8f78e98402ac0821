#pragma once

#include <QString>

// Start-up steps of the main window that touch files, kept apart from the widgets.
namespace StartupChecks {

inline constexpr auto VersionText = u"5.0.0.2";
inline constexpr auto WorkingFolderMessage = u"不要在压缩包里运行，请正确解压软件到文件夹";

// Title-bar caption: display name, " V" and the version text.
QString windowTitle();
// Creates the data folder (one level) when missing; false when it does not exist afterwards.
bool prepareDataFolder(const QString& dataFolder);
// Writes the division list resource to <dataFolder>/cityarea.txt only when that file is missing.
void writeDivisionListIfMissing(const QString& dataFolder);
// The program must run from its own folder: the working folder has to hold dwz.db.
bool workingFolderHoldsDatabase(const QString& workingFolder);

} // namespace StartupChecks
