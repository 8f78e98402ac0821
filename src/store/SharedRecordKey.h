#pragma once

#include "records/CollectedRecord.h"

#include <QByteArray>

// The keys under which a shared collection compares a record with those kept, the same cells
// the de-duplication of a run compares: the whole record (title, address, mobile, landline), and
// for the phone rule the mobile text, the landline text and the two together. Each is a SHA-256
// digest; a phone key is empty when its cells are. Each cell goes in with its length, so
// ("ab", "c") and ("a", "bc") differ.
struct SharedRecordKey {
    QByteArray whole;
    QByteArray mobile;
    QByteArray landline;
    QByteArray pair;

    static SharedRecordKey of(const CollectedRecord& record);
};
