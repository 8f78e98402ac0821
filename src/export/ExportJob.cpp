/*
 * Runs one export: the constructor fixes the entry count (records, or the distinct mobile numbers
 * found in one pass over the source), plannedPaths splits that count into paths, and run streams
 * the records through a single RecordStream into one temporary file per path. StagedFiles commits
 * the files only after the loop has written the last one. Writer errors are rethrown naming the
 * user's final path, not the temporary one.
 */
#include "export/ExportJob.h"

#include "export/CsvWriter.h"
#include "export/ExcelWriter.h"
#include "export/ExportError.h"
#include "export/ExportFileNames.h"
#include "export/ExportOutput.h"
#include "export/MobileTxtWriter.h"
#include "export/RecordStream.h"
#include "export/RowsPerFile.h"
#include "export/StagedFiles.h"
#include "export/VCardWriter.h"
#include "store/FirstSeenTexts.h"

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Mobile numbers read from the temporary list at a time.
constexpr int kNumbersPerRead = 10000;

// The text must hold %1, filled with the path in the platform's separators, and %2, filled with
// the reason.
ExportError fileError(const QString& text, const QString& path, const QString& reason) {
    return ExportError(text.arg(QDir::toNativeSeparators(path), reason));
}

// Runs write; a writer's failure is reported naming the file it was writing.
template <typename Write> void writing(const QString& path, Write&& write) {
    try {
        write();
    } catch (const ExportError& error) {
        // Only ExportError is renamed; ExportCancelled and other exceptions pass through
        // unchanged.
        throw fileError(u"写入文件 %1 失败：%2"_s, path, error.message());
    }
}

} // namespace

ExportJob::ExportJob(RecordSource& records, const ExportOptions& options, ExportProgress* progress)
    : m_records(records), m_options(options) {
    // Checked first, so a bad value is refused before the possibly long pass over the records
    // below.
    if (m_options.rowsPerFile < 1)
        throw ExportError(rowsPerFileRefusal());
    if (m_options.format != ExportFormat::MobileTxt) {
        m_entryCount = m_records.count();
        return;
    }
    // Only the mobile-number format reads the records here; the total is the record count because
    // uniqueNumbers advances by records read.
    if (progress)
        progress->start(m_records.count());
    m_mobileNumbers = std::make_unique<FirstSeenTexts>();
    MobileTxtWriter::uniqueNumbers(m_records, *m_mobileNumbers, progress);
    // From here the files split by distinct numbers: 5 records holding 3 distinct numbers give
    // entryCount 3.
    m_entryCount = m_mobileNumbers->count();
}

ExportJob::~ExportJob() = default;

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

QStringList ExportJob::run(const QString& targetPath, ExportProgress* progress) const {
    const qsizetype perFile = entriesPerFile();
    const QStringList paths = plannedPaths(targetPath);
    if (progress)
        progress->start(entryCount());
    // Reset on each run because cutCellsNotice reports the last run only; mutable because run is
    // const.
    m_cutCells = 0;
    StagedFiles files;
    // One stream, which rewinds the source, spans all files, so each slice goes on where the
    // previous one stopped.
    RecordStream records(m_records);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString temporary = files.add(paths[i]);
        // With 45000 entries at 20000 per file, the third slice starts at index 40000, is numbered
        // from 40001 and holds the remaining 5000.
        const qsizetype from = i * perFile;
        const ExportSlice slice{[&records] { return records.next(); },
                                std::min(perFile, entryCount() - from),
                                from + 1,
                                m_options.titlePrefix,
                                progress,
                                [&records]() -> const RecordBytes& { return records.nextBytes(); }};
        if (m_options.format == ExportFormat::Excel)
            writing(paths[i], [&] { m_cutCells += ExcelWriter::write(temporary, slice); });
        else
            writeFile(temporary, paths[i], slice);
    }
    files.commit();
    return paths;
}

void ExportJob::writeFile(const QString& temporary, const QString& path,
                          const ExportSlice& slice) const {
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw fileError(u"无法创建文件 %1：%2"_s, path, file.errorString());
    writing(path, [&] {
        switch (m_options.format) {
        case ExportFormat::Csv:
            CsvWriter::write(file, slice);
            break;
        case ExportFormat::VCard:
            VCardWriter::write(file, slice);
            break;
        case ExportFormat::MobileTxt:
            writeMobileNumbers(file, slice);
            break;
        case ExportFormat::Excel:
            break;
        }
    });
    // The device buffers writes; on a full disk only the flush fails, and the file would be
    // cut or empty.
    if (!file.flush())
        throw fileError(u"保存文件 %1 失败：%2"_s, path, writeFailureReason(file.errorString()));
    file.close();
    // close() returns nothing, so a failure in its final flush shows only in error().
    if (file.error() != QFileDevice::NoError)
        throw fileError(u"保存文件 %1 失败：%2"_s, path, writeFailureReason(file.errorString()));
}

// The slice's entries are numbers, not records: its count and first number pick them from the
// distinct numbers.
void ExportJob::writeMobileNumbers(QIODevice& out, const ExportSlice& slice) const {
    // firstNumber is 1-based over all entries: the second file at 20000 per file reads from index
    // 20000.
    const qsizetype from = slice.firstNumber - 1;
    for (qsizetype done = 0; done < slice.count;) {
        const int limit = int(std::min<qsizetype>(kNumbersPerRead, slice.count - done));
        const QStringList numbers = m_mobileNumbers->read(from + done, limit);
        // An empty read ends the loop early when the store holds fewer numbers than count.
        if (numbers.isEmpty())
            break;
        MobileTxtWriter::write(out, numbers);
        done += numbers.size();
        if (slice.progress)
            slice.progress->advance(numbers.size());
    }
}

QString ExportJob::cutCellsNotice() const {
    if (m_cutCells == 0)
        return {};
    return QStringLiteral("%1 个单元格超过 %2 个字符，已截断")
        .arg(m_cutCells)
        .arg(ExcelWriter::kMaxCellChars);
}
