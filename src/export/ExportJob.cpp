#include "export/ExportJob.h"

#include "export/CsvWriter.h"
#include "export/ExcelWriter.h"
#include "export/ExportError.h"
#include "export/ExportFileNames.h"
#include "export/MobileTxtWriter.h"
#include "export/RowsPerFile.h"
#include "export/VCardWriter.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>

using namespace Qt::StringLiterals;

ExportJob::ExportJob(const QList<CollectedRecord>& records, const ExportOptions& options)
    : m_records(records), m_options(options) {
    if (m_options.rowsPerFile < 1)
        throw ExportError(rowsPerFileRefusal());
    if (m_options.format == ExportFormat::MobileTxt)
        m_mobileNumbers = MobileTxtWriter::uniqueNumbers(m_records);
}

qsizetype ExportJob::entryCount() const {
    return m_options.format == ExportFormat::MobileTxt ? m_mobileNumbers.size() : m_records.size();
}

qsizetype ExportJob::entriesPerFile() const {
    const qsizetype chosen = m_options.rowsPerFile;
    if (m_options.format == ExportFormat::Excel)
        return std::min(chosen, ExcelWriter::kMaxRecordsPerFile);
    return chosen;
}

QStringList ExportJob::plannedPaths(const QString& targetPath) const {
    return ExportFileNames::splitPaths(ExportFileNames::withSuffix(targetPath, m_options.format),
                                       entryCount(), entriesPerFile());
}

ExportJob::Overlap ExportJob::overlapWithExisting(const QString& targetPath) const {
    const QStringList planned = plannedPaths(targetPath);
    Overlap overlap;
    const QStringList existing =
        ExportFileNames::existingParts(ExportFileNames::withSuffix(targetPath, m_options.format));
    for (const QString& path : existing)
        (planned.contains(path) ? overlap.replaced : overlap.leftBeside) << path;
    return overlap;
}

QStringList ExportJob::run(const QString& targetPath) const {
    const qsizetype perFile = entriesPerFile();
    const QStringList paths = plannedPaths(targetPath);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString shownPath = QDir::toNativeSeparators(paths[i]);
        QSaveFile file(paths[i]);
        if (!file.open(QIODevice::WriteOnly))
            throw ExportError(u"无法创建文件 %1：%2"_s.arg(shownPath, file.errorString()));
        const qsizetype from = i * perFile;
        try {
            writeEntries(file, from, std::min(perFile, entryCount() - from));
        } catch (const ExportError& error) {
            throw ExportError(u"写入文件 %1 失败：%2"_s.arg(shownPath, error.message()));
        }
        // The device buffers writes; on a full disk only the flush fails, and commit() would
        // still put an empty or cut file in place and report success.
        if (!file.flush() || !file.commit())
            throw ExportError(u"保存文件 %1 失败：%2"_s.arg(shownPath, file.errorString()));
    }
    return paths;
}

void ExportJob::writeEntries(QIODevice& out, qsizetype from, qsizetype count) const {
    if (m_options.format == ExportFormat::MobileTxt) {
        MobileTxtWriter::write(
            out, std::span<const QString>(m_mobileNumbers.constData() + from, size_t(count)));
        return;
    }
    const ExportSlice slice{
        std::span<const CollectedRecord>(m_records.constData() + from, size_t(count)), from + 1,
        m_options.titlePrefix};
    switch (m_options.format) {
    case ExportFormat::Excel:
        ExcelWriter::write(out, slice);
        break;
    case ExportFormat::Csv:
        CsvWriter::write(out, slice);
        break;
    case ExportFormat::VCard:
        VCardWriter::write(out, slice);
        break;
    case ExportFormat::MobileTxt:
        break;
    }
}

QStringList exportRecords(const QList<CollectedRecord>& records, const QString& targetPath,
                          const ExportOptions& options) {
    return ExportJob(records, options).run(targetPath);
}
