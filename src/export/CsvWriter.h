#pragma once

#include "export/ExportSlice.h"

#include <QIODevice>

// Comma-separated text: UTF-8 with a byte-order mark (so spreadsheets detect the encoding),
// a header row, CRLF after every row, and fields quoted only where they hold a comma, a
// double quote or a line break (quotes doubled inside).
class CsvWriter {
public:
    static void write(QIODevice& out, const ExportSlice& slice);
    static QString quoteField(const QString& field);
};
