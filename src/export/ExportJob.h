#pragma once

#include "export/ExportOptions.h"
#include "export/ExportProgress.h"
#include "export/ExportSlice.h"
#include "export/RecordSource.h"

#include <QStringList>

#include <memory>

class FirstSeenTexts;
class QIODevice;

// One export: the records, the chosen options and the files they go to.
//
// The entries that are split across files are the records, except for the mobile-number text
// file, whose entries are the distinct mobile numbers (each number once over the whole export).
// Records are read from the source as the files are written, never all at once. Every file is
// written to a temporary name; the files take their final names only once all are complete.
class ExportJob {
public:
    // For the mobile-number text the records are read once here to find their distinct numbers
    // (progress, when given, counts them and may cancel: ExportCancelled). Throws ExportError
    // when the records per file are below 1. The source must outlive the job.
    ExportJob(RecordSource& records, const ExportOptions& options,
              ExportProgress* progress = nullptr);
    ~ExportJob();

    qsizetype entryCount() const { return m_entryCount; }
    // The records per file, lowered to what one file of the format can hold.
    qsizetype entriesPerFile() const;

    // The files run(targetPath) would write, in order.
    QStringList plannedPaths(const QString& targetPath) const;
    // Files of an earlier export to the same name that this one would replace, and those it
    // would leave beside its own (a split into more parts before); both empty when none exist.
    struct Overlap {
        QStringList replaced;
        QStringList leftBeside;
    };
    Overlap overlapWithExisting(const QString& targetPath) const;

    // Writes the files and returns their paths in order; nothing to write writes no file.
    // progress, when given, counts the entries written and may cancel (ExportCancelled). Throws
    // ExportError naming the file when one cannot be written. On either, no new file is left and
    // files of the same names are as they were.
    QStringList run(const QString& targetPath, ExportProgress* progress = nullptr) const;
    // After a run to xlsx: "N 个单元格超过 32767 个字符，已截断" when cells had to be cut to what
    // a cell holds; empty when none was.
    QString cutCellsNotice() const;

private:
    // A file of the formats written through a device, at temporary for path.
    void writeFile(const QString& temporary, const QString& path, const ExportSlice& slice) const;
    void writeMobileNumbers(QIODevice& out, const ExportSlice& slice) const;

    RecordSource& m_records;
    ExportOptions m_options;
    std::unique_ptr<FirstSeenTexts> m_mobileNumbers;
    qsizetype m_entryCount = 0;
    mutable qsizetype m_cutCells = 0; // of the last run
};
