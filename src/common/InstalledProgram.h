#pragma once

#include <QString>

// A program installed by the system's package manager lives in a folder its users cannot write
// (/usr/lib/dozevevaza). Its launcher gives each user a program folder of their own, names it in
// DOZEVEVAZA_PROGRAM_FOLDER and starts the program there; the package puts a marker file beside
// the executables, and the launcher links it into the user's folder, so both folders are known
// to belong to the package. Such a program is updated by the package manager only.
namespace InstalledProgram {

inline constexpr auto FolderVariable = "DOZEVEVAZA_PROGRAM_FOLDER";
inline constexpr auto MarkerName = u"package-managed";
inline constexpr auto UpdateRefusal =
    u"本程序由系统的软件包管理器安装，不能在这里替换程序文件；请用软件包管理器更新"
    u"（例如：sudo apt update && sudo apt upgrade）";

// The folder the program keeps its files in (dwz.db, app/, cache/, libs/): the folder named by
// DOZEVEVAZA_PROGRAM_FOLDER when it is set, otherwise the folder of the executable.
QString programFolder();
// True when folder holds the package's marker (the file itself or the user folder's link to it).
bool isManagedByPackage(const QString& folder);
// What the start-up check says about a newer version when the package manager has to install it.
QString newerVersionNotice(const QString& updateMessage);

} // namespace InstalledProgram
