/*
 * Tests three InstalledProgram functions. programFolder takes the folder named by an environment
 * variable and otherwise falls back to executableFolder. isManagedByPackage decides from a marker
 * entry in a folder, and newerVersionNotice builds the update message. ScopedEnvironment sets or
 * clears the variable for each row, and the marker cases use real files, symbolic links and a
 * directory, each in its own temporary folder.
 */
#include "common/InstalledProgram.h"

#include "common/Platform.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(InstalledProgram, ProgramFolderIsTheLaunchersFolderOrTheExecutables) {
    QTemporaryDir userFolder;
    const QByteArray named = userFolder.path().toUtf8();
    // The path with a redundant segment must come back tidied, equal to the plain folder path.
    const QByteArray untidy = named + "/sub/../";
    const QByteArray empty;
    const struct {
        const char* name;
        const QByteArray* variable;
        QString expected;
    } rows[] = {
        {"named by the launcher", &named, userFolder.path()},
        {"named untidily", &untidy, userFolder.path()},
        {"empty", &empty, executableFolder()},
        {"unset", nullptr, executableFolder()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A null pointer leaves the variable unset while the empty array sets it to empty text.
        // Both rows expect executableFolder.
        ScopedEnvironment scoped(InstalledProgram::FolderVariable, row.variable);
        EXPECT_EQ(InstalledProgram::programFolder(), row.expected);
    }
}

TEST(InstalledProgram, TheMarkerOrALinkToItMarksAFolder) {
    QTemporaryDir installed;
    QTemporaryDir user;
    QTemporaryDir removed;
    QTemporaryDir built;
    const QString markerName = QString::fromUtf16(InstalledProgram::MarkerName);
    const QString marker = installed.filePath(markerName);
    {
        QFile file(marker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A link to the real marker counts. The dangling link and the directory of the same name made
    // below do not.
    ASSERT_TRUE(QFile::link(marker, user.filePath(markerName)));
    // The package is gone but the user's folder still holds the link.
    ASSERT_TRUE(QFile::link(installed.filePath(u"gone"_s), removed.filePath(markerName)));
    // A folder of that name is not the marker.
    ASSERT_TRUE(QDir(built.path()).mkdir(markerName));

    EXPECT_TRUE(InstalledProgram::isManagedByPackage(installed.path()));
    EXPECT_TRUE(InstalledProgram::isManagedByPackage(user.path()));
    EXPECT_FALSE(InstalledProgram::isManagedByPackage(removed.path()));
    EXPECT_FALSE(InstalledProgram::isManagedByPackage(built.path()));
    // An empty folder path is never reported as managed.
    EXPECT_FALSE(InstalledProgram::isManagedByPackage(QString()));
    // The build folder of the tests is no installed program.
    EXPECT_FALSE(InstalledProgram::isManagedByPackage(executableFolder()));
}

TEST(InstalledProgram, NewerVersionNoticeSendsThePackageManager) {
    // The two leading spaces are gone in the expected notice, and the text's line ends in a
    // newline before the refusal.
    const QString notice = InstalledProgram::newerVersionNotice(u"  修复了导出\n"_s);
    EXPECT_EQ(notice, u"服务器有新版软件。\n修复了导出\n"_s +
                          QString::fromUtf16(InstalledProgram::UpdateRefusal));
    // A text of only a space adds no line, so the greeting runs straight into the refusal.
    EXPECT_EQ(InstalledProgram::newerVersionNotice(u" "_s),
              u"服务器有新版软件。"_s + QString::fromUtf16(InstalledProgram::UpdateRefusal));
}
