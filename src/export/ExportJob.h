#pragma once

#include "export/ExportOptions.h"
#include "records/CollectedRecord.h"

#include <QList>
#include <QStringList>

class QIODevice;

// One export: the records, the chosen options and the files they go to.
//
// The entries that are split across files are the records, except for the mobile-number text
// file, whose entries are the distinct mobile numbers (each number once over the whole export).
// Every file is written to a temporary name and only takes its final name when complete.
class ExportJob {
public:
    // Throws ExportError when the records per file are below 1.
    ExportJob(const QList<CollectedRecord>& records, const ExportOptions& options);

    qsizetype entryCount() const;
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
    // Throws ExportError naming the file when one cannot be written.
    QStringList run(const QString& targetPath) const;

private:
    void writeEntries(QIODevice& out, qsizetype from, qsizetype count) const;

    QList<CollectedRecord> m_records;
    QStringList m_mobileNumbers;
    ExportOptions m_options;
};

// Convenience for one call: ExportJob(records, options).run(targetPath).
QStringList exportRecords(const QList<CollectedRecord>& records, const QString& targetPath,
                          const ExportOptions& options);
