#pragma once

#include "records/CollectedRecord.h"

#include <QByteArray>

// The key under which a shared collection keeps a record once: a digest of the cells the
// de-duplication rule compares. With the phone rule and a phone text, the mobile numbers and
// the landline text that are present (each kind tagged apart, so a mobile-only record never
// meets a landline-only one with the same digits); otherwise title, address, mobile and landline.
// Each cell goes in with its length, so ("ab", "c") and ("a", "bc") differ.
class SharedRecordKey {
public:
    static QByteArray of(const CollectedRecord& record, bool phoneRule);
};
