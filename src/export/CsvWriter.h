#pragma once

#include "export/ExportSlice.h"

#include <QIODevice>

// Comma-separated text: UTF-8 with a byte-order mark (so spreadsheets detect the encoding),
// a header row, CRLF after every row, and fields quoted only where they hold a comma, a
// double quote or a line break (quotes doubled inside). NUL characters are dropped.
class CsvWriter {
public:
    static void write(QIODevice& out, const ExportSlice& slice);
    static QString quoteField(const QString& field);
    // A cell that a spreadsheet would run as a formula (first character = + - @, tab or CR)
    // gets a leading apostrophe, so it is shown as the text it is.
    static QString formulaSafeText(const QString& field);
};
