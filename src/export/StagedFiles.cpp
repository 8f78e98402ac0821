#include "export/StagedFiles.h"

#include "common/ProcessControl.h"
#include "export/ExportError.h"

#include <QCoreApplication>
#include <QRegularExpression>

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

// "<final name>.~dvz<process id>-<random>": the process id tells a temporary of a killed export
// from one still being written, and the marker tells it from the user's own files.
const QString kMarker = u".~dvz"_s;

QString temporaryName(const QString& finalPath) {
    return finalPath + kMarker + QString::number(QCoreApplication::applicationPid()) + u'-' +
           QString::number(QRandomGenerator::global()->generate(), 36);
}

void removeStaleTemporaries(const QString& finalPath) {
    const QFileInfo target(finalPath);
    const QDir folder = target.dir();
    const QRegularExpression ours(u"^"_s + QRegularExpression::escape(target.fileName() + kMarker) +
                                  u"(\\d+)-[0-9a-z]+$"_s);
    // No wildcard filter: the file name may hold wildcard characters of its own.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = ours.match(name);
        if (!match.hasMatch())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        if (pid != QCoreApplication::applicationPid() && !isProcessRunning(pid))
            QFile::remove(folder.filePath(name));
    }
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
    removeStaleTemporaries(finalPath);
    QString error;
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const QString candidate = temporaryName(finalPath);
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
