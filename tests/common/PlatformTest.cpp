/*
 * Checks where the program keeps its data and which folder it runs from. The data folder follows
 * APPDATA only when APPDATA names a folder that exists. A missing folder, an empty value or no
 * variable at all falls back to the user's generic data location, with DozeveVaza appended in
 * every case.
 */
#include "common/Platform.h"
#include "support/ScopedEnvironment.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(DetermineDataFolder, UsesAppDataOnlyWhenItIsAFolder) {
    QTemporaryDir existing;
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QByteArray existingPath = existing.path().toUtf8();
    // "gone" is never created inside the temporary folder, so this path names nothing on disk.
    const QByteArray missingPath = existing.filePath(u"gone"_s).toUtf8();
    const QByteArray empty;
    const struct {
        const char* name;
        const QByteArray* appData;
        QString expected;
    } rows[] = {
        {"existing folder", &existingPath, existing.path() + u"/DozeveVaza"},
        {"missing folder", &missingPath, userData + u"/DozeveVaza"},
        {"empty", &empty, userData + u"/DozeveVaza"},
        {"unset", nullptr, userData + u"/DozeveVaza"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row sets its own APPDATA for the span of one check. The "unset" row passes a null
        // pointer for the value.
        ScopedEnvironment scoped("APPDATA", row.appData);
        EXPECT_EQ(determineDataFolder(), row.expected);
    }
}

TEST(ExecutableFolder, IsTheFolderOfTheTestProgram) {
    EXPECT_EQ(QDir(executableFolder()).canonicalPath(),
              QDir(QStringLiteral(DVZ_BUILD_DIR)).canonicalPath());
}
