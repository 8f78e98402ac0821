#pragma once

#include "export/ExportOptions.h"
#include "export/ExportSlice.h"
#include "records/CollectedRecord.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

namespace ExportTestSupport {

// A record with the given title and mobile text and plain values elsewhere.
CollectedRecord record(const QString& title, const QString& mobile, const QString& phone = {});

// n records titled "店1".."店n", each with its own mobile number.
QList<CollectedRecord> numberedRecords(int n);

ExportSlice sliceOf(const QList<CollectedRecord>& records, qsizetype firstNumber = 1,
                    const QString& titlePrefix = {});

// Exports the records as the program does: stored in a temporary dwz.db and read back through
// ArchiveRecordSource. Returns the paths written.
QStringList exportRecords(const QList<CollectedRecord>& records, const QString& targetPath,
                          const ExportOptions& options);
// The same through a source that hands out the records held in memory, for a comparison with
// what the archive gives.
QStringList exportFromMemory(const QList<CollectedRecord>& records, const QString& targetPath,
                             const ExportOptions& options);

// The bytes of a workbook written by ExcelWriter for the slice (in a temporary folder).
QByteArray workbookBytes(const ExportSlice& slice);

// Runs a writer against an in-memory buffer and returns what it wrote.
QByteArray writtenBytes(const std::function<void(QIODevice&)>& writer);

QByteArray readFile(const QString& path);

// One member of a zip archive held in memory; empty when missing.
QByteArray zipEntry(const QByteArray& zip, const char* name);

struct SheetCell {
    QString type; // the t attribute: "s", "inlineStr", "n" or empty
    QString text; // shared and inline strings resolved to their text
    bool hasFormula = false;
};

// The cells of the first sheet of an .xlsx, by reference ("A1", "C2", ...).
QMap<QString, SheetCell> sheetCells(const QByteArray& xlsx);

} // namespace ExportTestSupport
