/*
 * Finds the next position where two bytes of a search text both match, in either of their two
 * forms. The entry point picks a vector scanner on x86-64 and the plain loop elsewhere. The vector
 * scanners take whole blocks and leave the remainder to the plain loop, so the answer is the same
 * whichever one runs.
 */
#include "engines/BytePairScan.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vrx::engines {

namespace {

bool pairAt(const unsigned char* base, size_t s, const TBytePair& p)
{
    const unsigned char a = base[s + p.first];
    const unsigned char b = base[s + p.second];
    return (a == p.firstLo || a == p.firstUp) && (b == p.secondLo || b == p.secondUp);
}

// Also finishes the tail for the vector scanners; when s already stands at limit it returns limit
// without reading.
size_t scalarScan(const unsigned char* base, size_t s, size_t limit, const TBytePair& p)
{
    for (; s < limit; ++s)
        if (pairAt(base, s, p)) return s;
    return limit;
}

#if defined(__x86_64__)
// The target attribute lets this one function use AVX2 in a build for plain x86-64, so it may be
// called only after the processor check in NextBytePair.
__attribute__((target("avx2"))) size_t avx2Scan(const unsigned char* base, size_t s, size_t limit, const TBytePair& p)
{
    const __m256i aLo = _mm256_set1_epi8(static_cast<char>(p.firstLo));
    const __m256i aUp = _mm256_set1_epi8(static_cast<char>(p.firstUp));
    const __m256i bLo = _mm256_set1_epi8(static_cast<char>(p.secondLo));
    const __m256i bUp = _mm256_set1_epi8(static_cast<char>(p.secondUp));
    // Only whole blocks below limit are loaded, which keeps both loads within the bytes the caller
    // promised. From 0 to 70 the blocks start at 0 and 32, and the plain loop tests 64 to 69.
    for (; s + 32 <= limit; s += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + s + p.first));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + s + p.second));
        const __m256i hitA = _mm256_or_si256(_mm256_cmpeq_epi8(a, aLo), _mm256_cmpeq_epi8(a, aUp));
        const __m256i hitB = _mm256_or_si256(_mm256_cmpeq_epi8(b, bLo), _mm256_cmpeq_epi8(b, bUp));
        const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(hitA, hitB)));
        // Bit i of the mask stands for position s + i, so the lowest set bit is the first hit:
        // bits 5 and 9 give s + 5. The zero test is needed because __builtin_ctz is undefined for
        // 0.
        if (mask != 0) return s + static_cast<size_t>(__builtin_ctz(mask));
    }
    return scalarScan(base, s, limit, p);
}

// SSE2 belongs to every x86-64 processor, so this needs neither a target attribute nor a check.
size_t sse2Scan(const unsigned char* base, size_t s, size_t limit, const TBytePair& p)
{
    const __m128i aLo = _mm_set1_epi8(static_cast<char>(p.firstLo));
    const __m128i aUp = _mm_set1_epi8(static_cast<char>(p.firstUp));
    const __m128i bLo = _mm_set1_epi8(static_cast<char>(p.secondLo));
    const __m128i bUp = _mm_set1_epi8(static_cast<char>(p.secondUp));
    for (; s + 16 <= limit; s += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + s + p.first));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + s + p.second));
        const __m128i hitA = _mm_or_si128(_mm_cmpeq_epi8(a, aLo), _mm_cmpeq_epi8(a, aUp));
        const __m128i hitB = _mm_or_si128(_mm_cmpeq_epi8(b, bLo), _mm_cmpeq_epi8(b, bUp));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(hitA, hitB)));
        if (mask != 0) return s + static_cast<size_t>(__builtin_ctz(mask));
    }
    return scalarScan(base, s, limit, p);
}
#endif

}  // namespace

size_t NextBytePair(const unsigned char* base, size_t from, size_t limit, const TBytePair& pair)
{
#if defined(__x86_64__)
    // Being static, the processor is asked once and not on each call.
    static const bool haveAvx2 = __builtin_cpu_supports("avx2");
    return haveAvx2 ? avx2Scan(base, from, limit, pair) : sse2Scan(base, from, limit, pair);
#else
    return scalarScan(base, from, limit, pair);
#endif
}

}  // namespace vrx::engines
