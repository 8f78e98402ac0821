#pragma once

#include "export/ExportProgress.h"
#include "records/CollectedRecord.h"
#include "records/RecordBytes.h"

#include <QString>

#include <functional>

// The records of one output file: count records taken one after another from nextRecord (or,
// by a writer that writes UTF-8, from nextRecordBytes), with the running number of the first
// (numbers run over the whole export, so the second file goes on where the first stopped). Only
// the record at hand is held, however long the file.
struct ExportSlice {
    std::function<CollectedRecord()> nextRecord;
    qsizetype count = 0;
    qsizetype firstNumber = 1;
    QString titlePrefix;
    ExportProgress* progress = nullptr; // told of every record written; may stop the writer
    std::function<const RecordBytes&()> nextRecordBytes; // needed by the CSV writer

    // Calls write(record, number) for each record of the slice in turn.
    template <typename Write> void forEach(Write&& write) const { each(nextRecord, write); }
    // The same with each record as UTF-8.
    template <typename Write> void forEachBytes(Write&& write) const {
        each(nextRecordBytes, write);
    }

private:
    template <typename Next, typename Write> void each(const Next& next, Write& write) const {
        for (qsizetype i = 0; i < count; ++i) {
            write(next(), firstNumber + i);
            if (progress)
                progress->advance();
        }
    }
};
