#include "core/StartupChecks.h"

#include "common/FileHelpers.h"
#include "common/ProductInfo.h"
#include "settings/DivisionList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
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

void writeDivisionListIfUnusable(const QString& dataFolder) {
    const QString path = QDir(dataFolder).filePath(QStringLiteral("cityarea.txt"));
    // A list shorter than the one shipped has lost lines (a copy cut off, a disk that filled).
    const qsizetype shippedLines =
        decodeDivisionLines(resourceBytes(QStringLiteral("cityarea"), QStringLiteral("prd"))).size();
    if (!QFileInfo::exists(path) || !isUsableDivisionList(path, shippedLines))
        saveResourceToFile(QStringLiteral("cityarea"), QStringLiteral("prd"), path);
}

std::unique_ptr<QLockFile> lockProgramFolder(const QString& programFolder, QString* failure) {
    const QString path = QDir(programFolder).filePath(QStringLiteral("dwz.lock"));
    auto lock = std::make_unique<QLockFile>(path);
    // The lock of an instance that crashed is stale (its process is gone) and is taken over.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    if (failure) {
        const QString file = QDir::toNativeSeparators(path);
        switch (lock->error()) {
        case QLockFile::LockFailedError:
            failure->clear();
            break;
        case QLockFile::PermissionError:
            *failure = QStringLiteral("无法创建锁文件 %1：没有写入权限").arg(file);
            break;
        default:
            // QLockFile tells no more: the file could be created but not written.
            *failure = QStringLiteral("无法创建锁文件 %1：磁盘已满或无法写入").arg(file);
            break;
        }
    }
    return nullptr;
}

QString damagedDatabaseQuestion(const QString& databaseFile, const QString& reason) {
    return QStringLiteral("数据库文件已损坏，无法打开：%1（%2）\n\n是否把损坏的文件改名保留，"
                          "并新建一个空的数据库继续？")
        .arg(QDir::toNativeSeparators(databaseFile), reason);
}

QString setDamagedDatabaseAside(const QString& databaseFile) {
    const QString aside = databaseFile + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!QFile::rename(databaseFile, aside))
        return {};
    const QString journal = databaseFile + QStringLiteral("-journal");
    if (QFileInfo::exists(journal))
        QFile::rename(journal, aside + QStringLiteral("-journal"));
    return aside;
}

bool workingFolderHoldsDatabase(const QString& workingFolder) {
    return QFileInfo::exists(QDir(workingFolder).filePath(QStringLiteral("dwz.db")));
}

} // namespace StartupChecks
