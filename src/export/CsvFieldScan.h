#pragma once

#include <QByteArrayView>

// What a CSV field's UTF-8 bytes hold that matters to writing it, found in one pass.
namespace CsvFieldScan {

enum Found : unsigned {
    NeedsQuotes = 1, // a comma, a double quote or a line break
    HasNul = 2,
};

// The Found bits of the field. In UTF-8 the bytes of a character past ASCII are never ASCII
// bytes, so the field is looked at byte by byte without decoding it.
unsigned scan(QByteArrayView field);

} // namespace CsvFieldScan
