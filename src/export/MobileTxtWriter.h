#pragma once

#include "records/CollectedRecord.h"

#include <QIODevice>
#include <QList>
#include <QStringList>

#include <span>

// The mobile-number text file: one number per line, each line ended by CRLF (the program's
// users open it in Windows tools), ASCII digits only so no byte-order mark.
class MobileTxtWriter {
public:
    // Every mobile number of the records once, in order of first appearance.
    static QStringList uniqueNumbers(const QList<CollectedRecord>& records);
    static void write(QIODevice& out, std::span<const QString> numbers);
};
