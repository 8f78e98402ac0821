/*
 * Finds in one pass whether a CSV field holds a byte that forces quoting or a NUL: SSE2 compares
 * sixteen bytes a step, and a lookup table handles the rest.
 */
#include "export/CsvFieldScan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>

namespace CsvFieldScan {

namespace {

// Each byte value's Found bits, zero for bytes that do not matter, built at compile time.
constexpr std::array<unsigned char, 256> byteFindings() {
    std::array<unsigned char, 256> found{};
    found[','] = found['"'] = found['\r'] = found['\n'] = NeedsQuotes;
    found[0] = HasNul;
    return found;
}
constexpr std::array<unsigned char, 256> kFound = byteFindings();

} // namespace

unsigned scan(QByteArrayView field) {
    const char* at = field.data();
    const char* const end = at + field.size();
    unsigned found = 0;
#if defined(__SSE2__)
    // Sixteen bytes a step where there are as many.
    for (; end - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i quoting =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')),
                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
        const __m128i nul = _mm_cmpeq_epi8(bytes, _mm_setzero_si128());
        // A nonzero compare mask means some of the sixteen bytes matched; which ones does not
        // matter.
        found |= (_mm_movemask_epi8(quoting) ? NeedsQuotes : 0u) |
                 (_mm_movemask_epi8(nul) ? HasNul : 0u);
    }
#endif
    // The last bytes under sixteen, or every byte without SSE2; an empty field returns 0.
    for (; at != end; ++at)
        found |= kFound[static_cast<unsigned char>(*at)];
    return found;
}

} // namespace CsvFieldScan
