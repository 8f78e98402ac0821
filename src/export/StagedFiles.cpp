#include "export/StagedFiles.h"

#include "export/ExportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

constexpr int kNameTries = 100;

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

StagedFiles::~StagedFiles() {
    for (const Staged& file : m_files)
        if (!file.committed)
            QFile::remove(file.temporaryPath);
}

QString StagedFiles::add(const QString& finalPath) {
    // The temporary sits in the target folder, so the final rename stays on one file system and
    // replaces the old file in one step. Its name never looks like a part of an export.
    QString error;
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const QString candidate =
            finalPath + u'.' + QString::number(QRandomGenerator::global()->generate(), 36);
        QFile file(candidate);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_files.append({candidate, finalPath});
            return candidate;
        }
        error = file.errorString();
        if (file.error() != QFileDevice::OpenError || !QFile::exists(candidate))
            break; // not a name clash: another name would fail the same way
    }
    throw ExportError(u"无法创建文件 %1：%2"_s.arg(shown(finalPath), error));
}

void StagedFiles::commit() {
    for (Staged& file : m_files) {
        // A replaced file keeps its permissions, as a file saved in place would.
        if (QFile::exists(file.finalPath))
            QFile::setPermissions(file.temporaryPath, QFile::permissions(file.finalPath));
        std::error_code error;
        std::filesystem::rename(QFileInfo(file.temporaryPath).filesystemFilePath(),
                                QFileInfo(file.finalPath).filesystemFilePath(), error);
        if (error)
            throw ExportError(u"保存文件 %1 失败：%2"_s.arg(
                shown(file.finalPath), QString::fromLocal8Bit(error.message())));
        file.committed = true;
    }
}
