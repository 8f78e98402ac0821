#include "export/CsvFieldScan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>

namespace CsvFieldScan {

namespace {

using Byte = unsigned char;

constexpr std::array<Byte, 128> asciiFindings() {
    std::array<Byte, 128> found{};
    found[','] = found['"'] = found['\r'] = found['\n'] = NeedsQuotes;
    found[0] = HasNul;
    return found;
}
constexpr std::array<Byte, 128> kAsciiFound = asciiFindings();

bool isContinuation(Byte b) {
    return (b & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence that starts with the non-ASCII byte at, or 0 when
// it is malformed (the well-formed sequences of the Unicode standard, table 3-7).
int sequenceLength(const Byte* at, const Byte* end) {
    const Byte lead = at[0];
    const auto left = end - at;
    if (lead >= 0xC2 && lead <= 0xDF)
        return left >= 2 && isContinuation(at[1]) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // E0 needs A0..BF after it (no overlong forms), ED 80..9F (no surrogates).
        const Byte low = lead == 0xE0 ? 0xA0 : 0x80;
        const Byte high = lead == 0xED ? 0x9F : 0xBF;
        return left >= 3 && at[1] >= low && at[1] <= high && isContinuation(at[2]) ? 3 : 0;
    }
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

unsigned scan(QByteArrayView field) {
    const Byte* at = reinterpret_cast<const Byte*>(field.data());
    const Byte* const end = at + field.size();
    unsigned found = 0;
    while (at != end) {
#if defined(__SSE2__)
        // Sixteen ASCII bytes at a time where there are as many.
        if (end - at >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            if (_mm_movemask_epi8(bytes) == 0) {
                const __m128i quoting =
                    _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')),
                                              _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))),
                                 _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                              _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
                const __m128i nul = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
                found |= (_mm_movemask_epi8(quoting) ? NeedsQuotes : 0u) |
                         (_mm_movemask_epi8(nul) ? HasNul : 0u);
                at += 16;
                continue;
            }
        }
#endif
        if (*at < 0x80) {
            found |= kAsciiFound[*at++];
            continue;
        }
        const int length = sequenceLength(at, end);
        if (length == 0)
            return found | Malformed;
        at += length;
    }
    return found;
}

} // namespace CsvFieldScan
