// The phone text of a record as a service sends it, through every step record intake applies.
#include "records/PhoneSplit.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString normalized = PhoneSplit::normalizePhoneText(PhoneSplit::removePhoneLabel(text));
    PhoneSplit::finishPhoneParts(PhoneSplit::splitPhoneText(normalized));
    return 0;
}
