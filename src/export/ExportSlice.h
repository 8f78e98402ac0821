#pragma once

#include "records/CollectedRecord.h"

#include <QString>

#include <span>

// The records of one output file, with the running number of its first record (numbers run
// over the whole export, so the second file goes on where the first stopped).
struct ExportSlice {
    std::span<const CollectedRecord> records;
    qsizetype firstNumber = 1;
    QString titlePrefix;
};
