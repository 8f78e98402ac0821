#pragma once

#include <QByteArrayView>

// What a CSV field's UTF-8 bytes hold that matters to writing it, found in one pass.
namespace CsvFieldScan {

enum Found : unsigned {
    NeedsQuotes = 1, // a comma, a double quote or a line break
    HasNul = 2,
    // Not well-formed UTF-8 (a bad byte, a cut sequence, an overlong form, a surrogate or a code
    // point past U+10FFFF): exactly the fields QString::fromUtf8 would not read back unchanged.
    Malformed = 4,
};

// The Found bits of the field. Once a field is found malformed the scan stops: the caller
// repairs it and scans the repaired bytes.
unsigned scan(QByteArrayView field);

} // namespace CsvFieldScan
