#pragma once

#include "export/ExportSlice.h"

#include <QIODevice>

// Comma-separated text: UTF-8 with a byte-order mark (so spreadsheets detect the encoding),
// a header row, CRLF after every row, and fields quoted only where they hold a comma, a
// double quote or a line break (quotes doubled inside). NUL characters are dropped, and a cell
// that a spreadsheet would run as a formula (first character = + - @, tab or CR) gets a leading
// apostrophe, so it is shown as the text it is.
//
// Records are written from their texts as UTF-8 bytes (RecordBytes), as the archive stores them.
class CsvWriter {
public:
    static void write(QIODevice& out, const ExportSlice& slice);
};
