#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Start-up steps of the main window that touch files, kept apart from the widgets.
namespace StartupChecks {

inline constexpr auto VersionText = u"5.0.0.2";
inline constexpr auto WorkingFolderMessage = u"不要在压缩包里运行，请正确解压软件到文件夹";

// Title-bar caption: display name, " V" and the version text.
QString windowTitle();
// Creates the data folder (one level) when missing; false when it does not exist afterwards.
bool prepareDataFolder(const QString& dataFolder);
// Writes the division list resource to <dataFolder>/cityarea.txt when that file is missing or
// does not read as a whole division list (empty, unreadable, damaged, cut short: a province
// missing or fewer lines than the shipped list): without it district jobs vanish.
void writeDivisionListIfUnusable(const QString& dataFolder);
inline constexpr auto AlreadyRunningMessage = u"程序已经在运行，同一个文件夹里只能运行一个";

// Holds the program folder for this instance while the result lives; null when another running
// instance holds it or the lock file cannot be made. Two instances on one dwz.db would take and
// clear each other's jobs. On null, *failure (when given) is empty when another instance holds
// the lock, and otherwise says why the lock file could not be made (no write permission, full
// disk).
std::unique_ptr<QLockFile> lockProgramFolder(const QString& programFolder,
                                             QString* failure = nullptr);
// Question shown when dwz.db is damaged: what is wrong, and the offer to keep it aside.
QString damagedDatabaseQuestion(const QString& databaseFile, const QString& reason);
// Renames a damaged database (and its journal) to "<name>.damaged-<time>" so that a new one can
// be created; the new name, or empty when the rename failed.
QString setDamagedDatabaseAside(const QString& databaseFile);
// The program must run from its own folder: the working folder has to hold dwz.db.
bool workingFolderHoldsDatabase(const QString& workingFolder);

} // namespace StartupChecks
