#include "export/ExportFileNames.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ExportFileNames {

QString withSuffix(const QString& path, ExportFormat format) {
    const QString suffix = exportFileSuffix(format);
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0)
        return path;
    return path + u'.' + suffix;
}

QStringList splitPaths(const QString& targetPath, qsizetype count, qsizetype perFile) {
    if (count <= 0 || perFile <= 0)
        return {};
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

} // namespace ExportFileNames
