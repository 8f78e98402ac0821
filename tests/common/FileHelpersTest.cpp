/*
 * Exercises two file helpers inside temporary folders. createDirIfMissing reports whether this
 * call made the folder, and saveResourceToFile looks up a resource by name and type and writes it
 * to a target path. Written files are compared byte for byte with the copy kept in the source
 * tree.
 */
#include "common/FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Yields an empty array when the file can't be opened, so a comparison must first check that the
// expected side is not empty.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(CreateDirIfMissing, TrueOnlyWhenThisCallCreatedTheFolder) {
    QTemporaryDir temp;
    const QString fresh = temp.filePath(u"data"_s);
    EXPECT_TRUE(createDirIfMissing(fresh));
    EXPECT_TRUE(QFileInfo(fresh).isDir());
    EXPECT_FALSE(createDirIfMissing(fresh)) << "an existing folder";

    // The parent is missing and is not created for it, so the call fails and leaves no folder
    // behind.
    const QString orphan = temp.filePath(u"missing/child"_s);
    EXPECT_FALSE(createDirIfMissing(orphan));
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(u"missing"_s))) << "parents are not created";
}

TEST(SaveResourceToFile, WritesTheResourceFoundWithoutRegardToCase) {
    QTemporaryDir temp;
    const QString target = temp.filePath(u"cityarea.txt"_s);
    // A 100000-byte stale file stands at the target, so an equal result shows the old content was
    // replaced whole rather than overwritten only in part.
    QFile stale(target);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray(100000, 'x'));
    stale.close();

    // Name and type are given in mixed and upper case, while the file in the source tree is the
    // lowercase cityarea.txt.
    ASSERT_TRUE(saveResourceToFile(u"CityArea"_s, u"PRD"_s, target));
    const QByteArray expected = readFile(QStringLiteral(DVZ_SOURCE_DIR "/resources/cityarea.txt"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(readFile(target), expected) << "the old, longer file is replaced whole";
}

TEST(SaveResourceToFile, FalseWhenResourceOrTargetIsMissing) {
    QTemporaryDir temp;
    const struct {
        const char* name;
        QString resource;
        QString type;
        QString path;
    } rows[] = {
        {"unknown name", u"nothing"_s, u"prd"_s, temp.filePath(u"a.txt"_s)},
        {"unknown type", u"cityarea"_s, u"zzz"_s, temp.filePath(u"b.txt"_s)},
        {"folder missing", u"cityarea"_s, u"prd"_s, temp.filePath(u"no/such/c.txt"_s)},
    };
    // Each row must return false and leave no file at its path, so a partial write also counts as
    // failure.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(saveResourceToFile(row.resource, row.type, row.path));
        EXPECT_FALSE(QFileInfo::exists(row.path));
    }
}
