#include "common/InstalledProgram.h"

#include "common/Platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Sets the launcher's variable for one scope and puts the old value back.
class ScopedProgramFolder {
public:
    explicit ScopedProgramFolder(const QString* value)
        : m_had(qEnvironmentVariableIsSet(InstalledProgram::FolderVariable)),
          m_old(qgetenv(InstalledProgram::FolderVariable)) {
        if (value)
            qputenv(InstalledProgram::FolderVariable, value->toUtf8());
        else
            qunsetenv(InstalledProgram::FolderVariable);
    }
    ~ScopedProgramFolder() {
        if (m_had)
            qputenv(InstalledProgram::FolderVariable, m_old);
        else
            qunsetenv(InstalledProgram::FolderVariable);
    }

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(InstalledProgram, ProgramFolderIsTheLaunchersFolderOrTheExecutables) {
    QTemporaryDir userFolder;
    const QString named = userFolder.path();
    const QString untidy = userFolder.path() + u"/sub/../"_s;
    const QString empty;
    const struct {
        const char* name;
        const QString* variable;
        QString expected;
    } rows[] = {
        {"named by the launcher", &named, userFolder.path()},
        {"named untidily", &untidy, userFolder.path()},
        {"empty", &empty, executableFolder()},
        {"unset", nullptr, executableFolder()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedProgramFolder scoped(row.variable);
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
    ASSERT_TRUE(QFile::link(marker, user.filePath(markerName)));
    // The package is gone but the user's folder still holds the link.
    ASSERT_TRUE(QFile::link(installed.filePath(u"gone"_s), removed.filePath(markerName)));
    // A folder of that name is not the marker.
    ASSERT_TRUE(QDir(built.path()).mkdir(markerName));

    EXPECT_TRUE(InstalledProgram::isManagedByPackage(installed.path()));
    EXPECT_TRUE(InstalledProgram::isManagedByPackage(user.path()));
    EXPECT_FALSE(InstalledProgram::isManagedByPackage(removed.path()));
    EXPECT_FALSE(InstalledProgram::isManagedByPackage(built.path()));
    EXPECT_FALSE(InstalledProgram::isManagedByPackage(QString()));
    // The build folder of the tests is no installed program.
    EXPECT_FALSE(InstalledProgram::isManagedByPackage(executableFolder()));
}

TEST(InstalledProgram, NewerVersionNoticeSendsThePackageManager) {
    const QString notice = InstalledProgram::newerVersionNotice(u"  修复了导出\n"_s);
    EXPECT_EQ(notice, u"服务器有新版软件。\n修复了导出\n"_s +
                          QString::fromUtf16(InstalledProgram::UpdateRefusal));
    EXPECT_EQ(InstalledProgram::newerVersionNotice(u" "_s),
              u"服务器有新版软件。"_s + QString::fromUtf16(InstalledProgram::UpdateRefusal));
}
