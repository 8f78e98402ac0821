#pragma once

#include "export/ExportSlice.h"

#include <QIODevice>

// A real .xlsx workbook with one sheet: a bold header row, then one row per record. The running
// number is a number cell; every other cell is written as a string, so phone numbers such as
// 13800000000 or 020-... stay exact and no text is ever taken as a formula.
class ExcelWriter {
public:
    // A sheet has 1048576 rows; one of them is the header.
    static constexpr qsizetype kMaxRecordsPerFile = 1048575;

    static void write(QIODevice& out, const ExportSlice& slice);
};
