#include "records/WellFormedUtf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>

namespace {

using Byte = unsigned char;

bool isContinuation(Byte b) {
    return (b & 0xC0) == 0x80;
}

// The length of the well-formed sequence that starts with the non-ASCII byte at, or 0. Chinese
// text is three-byte sequences, looked at first.
int sequenceLength(const Byte* at, const Byte* end) {
    const Byte lead = at[0];
    const auto left = end - at;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // E0 needs A0..BF after it (no overlong forms), ED 80..9F (no surrogates).
        const Byte low = lead == 0xE0 ? 0xA0 : 0x80;
        const Byte high = lead == 0xED ? 0x9F : 0xBF;
        return left >= 3 && at[1] >= low && at[1] <= high && isContinuation(at[2]) ? 3 : 0;
    }
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && isContinuation(at[1]) ? 2 : 0;
    if (lead >= 0xF0 && lead <= 0xF4) {
        // F0 needs 90..BF after it (no overlong forms), F4 80..8F (nothing past U+10FFFF).
        const Byte low = lead == 0xF0 ? 0x90 : 0x80;
        const Byte high = lead == 0xF4 ? 0x8F : 0xBF;
        return left >= 4 && at[1] >= low && at[1] <= high && isContinuation(at[2]) &&
                       isContinuation(at[3])
                   ? 4
                   : 0;
    }
    return 0; // a continuation byte without a lead, C0, C1 or F5..FF
}

} // namespace

bool isWellFormedUtf8(QByteArrayView bytes) {
    const Byte* at = reinterpret_cast<const Byte*>(bytes.data());
    const Byte* const end = at + bytes.size();
    while (at != end) {
        if (*at >= 0x80) {
            const int length = sequenceLength(at, end);
            if (length == 0)
                return false;
            at += length;
            continue;
        }
#if defined(__SSE2__)
        // ASCII is passed over sixteen bytes at a time, up to the next byte that is not.
        if (end - at >= 16) {
            const auto notAscii =
                unsigned(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))));
            at += notAscii == 0 ? 16 : std::countr_zero(notAscii);
            continue;
        }
#endif
        ++at;
    }
    return true;
}
