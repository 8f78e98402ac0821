#pragma once

#include "export/ExportSlice.h"

#include <QString>

// A real .xlsx workbook with one sheet: a bold header row, then one row per record. The running
// number is a number cell; every other cell is written as a string, so phone numbers such as
// 13800000000 or 020-... stay exact and no text is ever taken as a formula.
//
// Rows go straight to the file through the library's constant-memory mode (each row is written
// out before the next, strings inline), so memory does not grow with the number of records.
class ExcelWriter {
public:
    // A sheet has 1048576 rows; one of them is the header.
    static constexpr qsizetype kMaxRecordsPerFile = 1048575;

    // A cell holds at most this many characters; longer texts are cut to it.
    static constexpr qsizetype kMaxCellChars = 32767;

    // Writes the workbook to path; its working files go to the same folder. Returns how many
    // cells were cut to kMaxCellChars.
    static qsizetype write(const QString& path, const ExportSlice& slice);
};
