/*
 * Unpacks zip archives with libzip in two passes. The first pass reads every member name and
 * rejects the whole archive if any name could leave the target folder. The second pass creates
 * folders and streams each file out in 64 KiB chunks. The archive is opened read-only and
 * discarded at scope end, and each member handle is closed by its deleter when its loop iteration
 * ends.
 */
#include "update/ArchiveExtractor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <zip.h>

#include <memory>

namespace {

// zip_discard closes without writing any changes back, which fits an archive opened with
// ZIP_RDONLY.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

void fail(QString* error, const QString& text) {
    if (error)
        *error = text;
}

} // namespace

bool isSafeArchiveMemberName(const QString& name) {
    if (name.isEmpty())
        return false;
    // Backslashes become slashes first, so "..\x" and "C:\x" meet the same checks as their
    // forward-slash forms.
    const QString path = QString(name).replace(u'\\', u'/');
    if (path.startsWith(u'/'))
        return false; // absolute, also "\\host\share" after the slash change
    if (path.size() >= 2 && path.at(1) == u':')
        return false; // drive letter
    const QStringList parts = path.split(u'/');
    // Only a whole ".." segment is refused: "a/../b" fails, while "a..b" and "..." pass.
    return !parts.contains(QStringLiteral(".."));
}

bool extractZipArchive(const QString& archivePath, const QString& targetFolder, QString* error) {
    int openError = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &openError));
    if (!archive) {
        fail(error, QStringLiteral("%1 不是有效的 zip 压缩包").arg(archivePath));
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    QList<QString> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(archive.get(), zip_uint64_t(i), 0));
        if (!isSafeArchiveMemberName(name)) {
            fail(error, QStringLiteral("压缩包 %1 中的 %2 指向目标文件夹之外，已拒绝解压")
                            .arg(archivePath, name));
            return false;
        }
        names << name;
    }
    const QDir target(targetFolder);
    // The names were all checked in the first pass, so nothing reaches the disk unless every one
    // of them passed.
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = QString(names.at(i)).replace(u'\\', u'/');
        const QString outPath = target.filePath(name);
        // A name ending in a slash is a folder entry, so it is only created.
        if (name.endsWith(u'/')) {
            target.mkpath(name);
            continue;
        }
        QDir().mkpath(QFileInfo(outPath).absolutePath());
        std::unique_ptr<zip_file_t, ZipFileCloser> member(
            zip_fopen_index(archive.get(), zip_uint64_t(i), 0));
        QFile out(outPath);
        if (!member || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(error, QStringLiteral("无法解压 %1").arg(outPath));
            return false;
        }
        char buffer[65536];
        zip_int64_t read = 0;
        while ((read = zip_fread(member.get(), buffer, sizeof buffer)) > 0) {
            if (out.write(buffer, read) != read) {
                fail(error, QStringLiteral("无法写入 %1").arg(outPath));
                return false;
            }
        }
        // A negative read means libzip could not decompress this member. Files written before it
        // remain in the target folder.
        if (read < 0) {
            fail(error, QStringLiteral("压缩包 %1 已损坏").arg(archivePath));
            return false;
        }
    }
    return true;
}
