#include "core/StartupChecks.h"

#include "common/FileHelpers.h"
#include "common/ProductInfo.h"

#include <QDir>
#include <QFileInfo>

namespace StartupChecks {

QString windowTitle() {
    return productDisplayName() + QStringLiteral(" V") + QString::fromUtf16(VersionText);
}

bool prepareDataFolder(const QString& dataFolder) {
    // The per-user fallback base (~/.local/share) may not exist yet on a fresh account; the
    // data folder itself is still created as one level.
    QDir().mkpath(QFileInfo(dataFolder).path());
    createDirIfMissing(dataFolder);
    return QFileInfo(dataFolder).isDir();
}

void writeDivisionListIfMissing(const QString& dataFolder) {
    const QString path = QDir(dataFolder).filePath(QStringLiteral("cityarea.txt"));
    if (!QFileInfo::exists(path))
        saveResourceToFile(QStringLiteral("cityarea"), QStringLiteral("prd"), path);
}

bool workingFolderHoldsDatabase(const QString& workingFolder) {
    return QFileInfo::exists(QDir(workingFolder).filePath(QStringLiteral("dwz.db")));
}

} // namespace StartupChecks
