/*
 * Derives an export's file paths: it adds the format's extension, numbers the parts when the
 * entries need more than one file, and finds files on disk that an earlier export to the same name
 * may have left.
 */
#include "export/ExportFileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ExportFileNames {

QString withSuffix(const QString& path, ExportFormat format) {
    const QString suffix = exportFileSuffix(format);
    // Case-insensitive, so "a.XLSX" is kept as given rather than becoming "a.XLSX.xlsx".
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0)
        return path;
    return path + u'.' + suffix;
}

QStringList splitPaths(const QString& targetPath, qsizetype count, qsizetype perFile) {
    if (count <= 0 || perFile <= 0)
        return {};
    // Ceiling division: 45000 entries at 20000 per file give (45000 + 19999) / 20000 = 3 files.
    const qsizetype fileCount = (count + perFile - 1) / perFile;
    if (fileCount == 1)
        return {targetPath};

    const QFileInfo info(targetPath);
    const QString suffix = info.suffix();
    // Cut the extension off the path itself, so the folder part stays exactly as given.
    const QString stem = suffix.isEmpty() ? targetPath : targetPath.chopped(suffix.size() + 1);
    const QString extension = suffix.isEmpty() ? QString() : u'.' + suffix;
    QStringList paths;
    paths.reserve(fileCount);
    for (qsizetype i = 1; i <= fileCount; ++i)
        paths << stem + u'_' + QString::number(i) + extension;
    return paths;
}

QStringList existingParts(const QString& targetPath) {
    const QFileInfo info(targetPath);
    const QString suffix = info.suffix();
    // Without an extension the whole name is the base; completeBaseName keeps inner dots, so
    // "a.b.xlsx" gives base "a.b".
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    const QString extension = suffix.isEmpty() ? QString() : u'.' + suffix;
    // Base and extension are escaped so dots or brackets in the name match literally; the optional
    // "_digits" group lets one pattern match the plain name and every numbered part.
    const QRegularExpression partName(u"^"_s + QRegularExpression::escape(base) + u"(_\\d+)?"_s +
                                      QRegularExpression::escape(extension) + u"$"_s);
    const QDir folder = info.absoluteDir();
    QStringList parts;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (partName.match(name).hasMatch())
            parts << folder.filePath(name);
    return parts;
}

} // namespace ExportFileNames
