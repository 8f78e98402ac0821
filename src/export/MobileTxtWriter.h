#pragma once

#include "export/ExportProgress.h"
#include "export/RecordSource.h"

#include <QIODevice>
#include <QString>

#include <span>

class FirstSeenTexts;

// The mobile-number text file: one number per line, each line ended by CRLF (the program's
// users open it in Windows tools), ASCII digits only so no byte-order mark.
class MobileTxtWriter {
public:
    // Keeps every mobile number of the records once, in order of first appearance, in numbers
    // (on disk, so the distinct numbers of millions of records take no memory). progress, when
    // given, counts the records read.
    static void uniqueNumbers(RecordSource& records, FirstSeenTexts& numbers,
                              ExportProgress* progress = nullptr);
    static void write(QIODevice& out, std::span<const QString> numbers);
};
