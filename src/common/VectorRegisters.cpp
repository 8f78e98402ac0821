/*
 * On x86 builds, clears the upper halves with VZEROUPPER only where the processor reports AVX,
 * tested once; elsewhere does nothing.
 */
#include "common/VectorRegisters.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {

__attribute__((target("avx"))) void zeroUpper() {
    _mm256_zeroupper();
}

} // namespace

void clearVectorUpperHalves() {
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx)
        zeroUpper();
}
#else
void clearVectorUpperHalves() {}
#endif
