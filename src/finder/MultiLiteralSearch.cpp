/*
 * Looks for a set of byte strings, each given in two forms, and hands every one it finds to a
 * sink. The constructor ranks bytes by how common they are, picks for a literal two rare positions
 * and one rare adjacent pair, and settles the engine. A search then compares the two positions
 * block by block, with a scalar loop for the tail, or steps through the byte pairs with a bit
 * table. Both ways only nominate start positions; matchesAt() decides. Found literals leave the
 * caller's wanted list, which carries the progress of a search, while the object itself stays
 * unchanged after construction.
 */
#include "finder/MultiLiteralSearch.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VRX_FINDER_X86 1
#endif

namespace vrx::finder {

namespace {

// How often a byte turns up in the files people search (text, sources, some binaries and
// UTF-16): higher is more common. Only the order matters, for picking the bytes to skip on.
std::array<int, 256> makeByteRanks()
{
    // The steps go from general to particular and overwrite one another, so their order counts:
    // the eight common capitals, for instance, must come after the loop that gives A to Z a flat
    // 30.
    std::array<int, 256> rank{};
    for (int b = 0; b < 256; ++b) rank[b] = b >= 0x80 ? 8 : 20;  // high bytes: rare in most text
    for (int b = 'A'; b <= 'Z'; ++b) rank[b] = 30;
    for (int b = '0'; b <= '9'; ++b) rank[b] = 45;
    const char* punctuation = ".,;:-_()/\"'=<>*#{}[]";
    for (const char* p = punctuation; *p; ++p) rank[static_cast<unsigned char>(*p)] = 50;
    const char* letters = "etaoinshrdlcumwfgypbvkjxqz";   // most common first
    // Falls by 3 per place in the string: 'e' gets 100, 't' 97 and 'z', the last of 26, gets 25.
    // That puts 'z' below a capital's 30.
    for (int i = 0; letters[i]; ++i) rank[static_cast<unsigned char>(letters[i])] = 100 - 3 * i;
    for (int b : {'E', 'T', 'A', 'S', 'I', 'R', 'N', 'O'}) rank[b] = 40;
    rank[' '] = 200;
    rank['\n'] = 120;
    rank['\t'] = 90;
    rank['\r'] = 60;
    rank[0x00] = 150;  // binaries and every other byte of UTF-16 text
    rank[0xFF] = 60;
    rank[0xC3] = 30;   // lead bytes of accented Latin letters in UTF-8
    rank[0xE2] = 30;
    return rank;
}

const std::array<int, 256>& byteRanks()
{
    // Built on the first call and shared from then on; the language makes the initialisation of a
    // local static safe between threads.
    static const std::array<int, 256> ranks = makeByteRanks();
    return ranks;
}

// Estimates how often a position would stop the search; lower is better. A position with two forms
// stops on either byte, so both ranks add up: 'e' with 'E' costs 100 + 40 = 140, while the digit
// '7' costs 45 once.
int positionScore(const std::string& lower, const std::string& upper, size_t i)
{
    const auto& rank = byteRanks();
    const unsigned char l = static_cast<unsigned char>(lower[i]);
    const unsigned char u = static_cast<unsigned char>(upper[i]);
    return rank[l] + (l != u ? rank[u] : 0);
}

// Up to this many literals the SIMD path compares each one's two anchors per block of bytes.
constexpr size_t kSimdLimit = 12;

// Puts the first byte in the low half: 'i' (0x69) before 'z' (0x7A) gives 0x7A69. The constructor
// and searchTable() must build keys the same way, or the table would miss pairs.
inline std::uint16_t pairKey(unsigned char first, unsigned char second)
{
    return static_cast<std::uint16_t>(first | (second << 8));
}

}  // namespace

// AVX2 is asked of the processor at run time, because searchSimdAvx2() is compiled for it whatever
// the rest of the program is built for. Table and Scalar are plain C++ and pass everywhere.
bool MultiLiteralSearch::Supports(Engine engine)
{
#if VRX_FINDER_X86
    if (engine == Engine::Avx2) return __builtin_cpu_supports("avx2");
    return true;
#else
    return engine != Engine::Avx2 && engine != Engine::Sse2;
#endif
}

// Prepares everything the searches read. An engine other than Best is taken as given, without
// asking Supports(), so a caller who forces Avx2 has to ask first.
MultiLiteralSearch::MultiLiteralSearch(std::vector<LiteralForms> literals, Engine engine)
{
    literals_.reserve(literals.size());
    for (LiteralForms& forms : literals) {
        Literal l;
        // Forms of unequal length are cut to the shorter one, so that one index is valid in both.
        // Spans reaching past the cut are dropped below, since comparing them would read beyond
        // the strings.
        l.length = static_cast<std::uint32_t>(std::min(forms.lower.size(), forms.upper.size()));
        l.lower = std::move(forms.lower);
        l.upper = std::move(forms.upper);
        l.spans = std::move(forms.spans);
        std::erase_if(l.spans, [&](const os::CaseSpan& span) { return span.offset + span.length > l.length; });
        l.lower.resize(l.length);
        l.upper.resize(l.length);
        if (l.length == 0) {
            // The empty literal keeps its place in the list because callers name literals by
            // index; leaving it out would shift the numbers of all that follow.
            literals_.push_back(std::move(l));   // never found
            continue;
        }
        // Example with "size" and "SIZE": the scores are s 122, i 128, z 55 and e 140. The anchors
        // become z (position 2) and s (position 0), and the cheapest pair is "iz" at position 1
        // with 183, against 250 for "si" and 195 for "ze".
        std::vector<int> score(l.length);
        for (size_t i = 0; i < l.length; ++i) score[i] = positionScore(l.lower, l.upper, i);
        l.anchor1 = static_cast<std::uint32_t>(std::min_element(score.begin(), score.end()) - score.begin());
        // Stays so for a one-byte literal: both anchors then test the same byte, and the block
        // loop needs no special case.
        l.anchor2 = l.anchor1;
        int best = 1 << 30;
        for (size_t i = 0; i < l.length; ++i)
            if (i != l.anchor1 && score[i] < best) {
                best = score[i];
                l.anchor2 = static_cast<std::uint32_t>(i);
            }
        // Puts the anchors in text order, so from here on anchor1 is the earlier position and not
        // necessarily the rarer one. The bytes x1 to y2 are read after the swap and have to stay
        // after it.
        if (l.anchor2 < l.anchor1) std::swap(l.anchor1, l.anchor2);
        l.x1 = static_cast<unsigned char>(l.lower[l.anchor1]);
        l.y1 = static_cast<unsigned char>(l.upper[l.anchor1]);
        l.x2 = static_cast<unsigned char>(l.lower[l.anchor2]);
        l.y2 = static_cast<unsigned char>(l.upper[l.anchor2]);
        int bestPair = 1 << 30;
        for (size_t i = 0; i + 1 < l.length; ++i)
            if (score[i] + score[i + 1] < bestPair) {
                bestPair = score[i] + score[i + 1];
                l.pairAt = static_cast<std::uint32_t>(i);
            }
        // The block loop stops this far before the end of the data, which keeps its loads and the
        // full comparisons in bounds for the longest literal.
        maxLength_ = std::max<size_t>(maxLength_, l.length);
        literals_.push_back(std::move(l));
    }
    if (engine == Engine::Best) {
        // The block loop's cost grows with the number of literals, since it loads and compares for
        // each of them in every block; the table's pass over the bytes does not repeat per
        // literal. Hence the table above 12 literals.
        engine = literals_.size() > kSimdLimit ? Engine::Table : Supports(Engine::Avx2) ? Engine::Avx2
                 : Supports(Engine::Sse2) ? Engine::Sse2 : Engine::Scalar;
    }
    engine_ = engine;
    tableMode_ = engine == Engine::Table;
    if (!tableMode_) return;
    // One bit for each of the 65536 possible pairs, in 1024 words. Key 0x7A69 (31337) is bit 41 of
    // word 489.
    pairBits_.assign(65536 / 64, 0);
    for (std::uint32_t index = 0; index < literals_.size(); ++index) {
        const Literal& l = literals_[index];
        if (l.length == 0) continue;
        // One byte makes no pair, so these literals are found through singles_ and get no slot.
        if (l.length == 1) {
            singles_[static_cast<unsigned char>(l.lower[0])] = true;
            singles_[static_cast<unsigned char>(l.upper[0])] = true;
            continue;
        }
        // All four mixtures of the two forms are entered, because neighbouring positions may match
        // in different forms: "iz", "iZ", "Iz" and "IZ" all lead to the literal "size".
        const unsigned char firsts[2] = {static_cast<unsigned char>(l.lower[l.pairAt]),
                                         static_cast<unsigned char>(l.upper[l.pairAt])};
        const unsigned char seconds[2] = {static_cast<unsigned char>(l.lower[l.pairAt + 1]),
                                          static_cast<unsigned char>(l.upper[l.pairAt + 1])};
        for (unsigned char a : firsts)
            for (unsigned char b : seconds) {
                const std::uint16_t key = pairKey(a, b);
                pairBits_[key >> 6] |= std::uint64_t{1} << (key & 63);
                pairSlots_.push_back({key, index});
            }
    }
    // Sorting serves twice: searchTable() finds a key by binary search, and equal entries come to
    // lie side by side, as std::unique needs. A pair without case forms, such as "12", was pushed
    // four times and shrinks to one slot here.
    std::sort(pairSlots_.begin(), pairSlots_.end(), [](const PairSlot& a, const PairSlot& b) {
        return a.key != b.key ? a.key < b.key : a.literal < b.literal;
    });
    pairSlots_.erase(std::unique(pairSlots_.begin(), pairSlots_.end(),
                                 [](const PairSlot& a, const PairSlot& b) {
                                     return a.key == b.key && a.literal == b.literal;
                                 }),
                     pairSlots_.end());
}

// The final word on a nominated position. The caller must make sure that literal.length bytes can
// be read at `at`. The loop accepts either form byte by byte, which is too generous for characters
// of several bytes: with ÿ (C3 BF) and Ÿ (C5 B8) it would also take C3 B8, which is ø. The spans
// rule such mixtures out.
inline bool MultiLiteralSearch::matchesAt(const Literal& literal, const unsigned char* at) const
{
    const unsigned char* lower = reinterpret_cast<const unsigned char*>(literal.lower.data());
    const unsigned char* upper = reinterpret_cast<const unsigned char*>(literal.upper.data());
    for (std::uint32_t i = 0; i < literal.length; ++i)
        if (at[i] != lower[i] && at[i] != upper[i]) return false;
    return literal.spans.empty() || os::spansInOneForm(at, literal.lower.data(), literal.upper.data(), literal.spans);
}

bool MultiLiteralSearch::search(const unsigned char* data, size_t size,
                                std::vector<std::uint32_t>& wanted, FoundSink& sink) const
{
    // Literals that cannot occur are never reported.
    std::erase_if(wanted, [this](std::uint32_t l) { return literals_[l].length == 0; });
    // False means only that the sink did not ask to end; what was found shows in the sink and in
    // the shortened wanted list.
    if (wanted.empty() || size == 0) return false;
    return tableMode_ ? searchTable(data, size, wanted, sink) : searchSimd(data, size, wanted, sink);

}

// Goes through the data once per literal, starting at `from`, so finds are reported in the order
// of the wanted list and not by position. It also finishes the tail that the block loop leaves.
bool MultiLiteralSearch::searchScalar(const unsigned char* data, size_t from, size_t size,
                                      std::vector<std::uint32_t>& wanted, FoundSink& sink) const
{
    for (size_t k = 0; k < wanted.size(); ++k) {
        const Literal& l = literals_[wanted[k]];
        if (l.length > size) continue;
        for (size_t s = from; s + l.length <= size; ++s) {
            const unsigned char b = data[s + l.anchor1];
            if ((b == l.x1 || b == l.y1) && matchesAt(l, data + s)) {
                // The index is saved before the erase, which moves the next literal into slot k.
                // The --k makes the loop visit that slot; at k = 0 it wraps around and the ++k
                // brings it back to 0, which is well defined for size_t.
                const std::uint32_t index = wanted[k];
                wanted.erase(wanted.begin() + static_cast<std::ptrdiff_t>(k));
                --k;
                if (sink.found(index)) return true;
                break;
            }
        }
    }
    return false;
}

#if VRX_FINDER_X86

// The SIMD block loop, written once for both register widths. The broadcast bytes of the
// wanted literals are kept in locals and rebuilt when one is found; a literal without case
// forms compares each anchor once.
#define VRX_SIMD_BLOCK_LOOP(VEC, WIDTH, LOAD, SET1, CMPEQ, OR, AND, MOVEMASK)                     \
    struct Lane {                                                                                 \
        VEC x1, y1, x2, y2;                                                                       \
        const Literal* literal;                                                                   \
        bool folded;                                                                              \
    };                                                                                            \
    Lane lanes[kSimdLimit];                                                                       \
    size_t laneCount = 0;                                                                         \
    bool stale = true;                                                                            \
    size_t s = 0;                                                                                 \
    while (s + (WIDTH) + maxLength_ <= size) {                                                    \
        if (stale) {                                                                              \
            laneCount = wanted.size();                                                            \
            for (size_t k = 0; k < laneCount; ++k) {                                              \
                const Literal& l = literals_[wanted[k]];                                          \
                lanes[k] = {SET1(static_cast<char>(l.x1)), SET1(static_cast<char>(l.y1)),         \
                            SET1(static_cast<char>(l.x2)), SET1(static_cast<char>(l.y2)), &l,     \
                            l.x1 != l.y1 || l.x2 != l.y2};                                        \
            }                                                                                     \
            stale = false;                                                                        \
            if (laneCount == 0) return false;                                                     \
        }                                                                                         \
        for (size_t k = 0; k < laneCount && !stale; ++k) {                                        \
            const Lane& lane = lanes[k];                                                          \
            const Literal& l = *lane.literal;                                                     \
            const VEC v1 = LOAD(data + s + l.anchor1);                                            \
            const VEC v2 = LOAD(data + s + l.anchor2);                                            \
            VEC m1 = CMPEQ(v1, lane.x1);                                                          \
            VEC m2 = CMPEQ(v2, lane.x2);                                                          \
            if (lane.folded) {                                                                    \
                m1 = OR(m1, CMPEQ(v1, lane.y1));                                                  \
                m2 = OR(m2, CMPEQ(v2, lane.y2));                                                  \
            }                                                                                     \
            std::uint32_t mask = static_cast<std::uint32_t>(MOVEMASK(AND(m1, m2)));               \
            while (mask != 0) {                                                                   \
                const size_t at = s + static_cast<size_t>(__builtin_ctz(mask));                   \
                if (matchesAt(l, data + at)) {                                                    \
                    const std::uint32_t index = wanted[k];                                        \
                    wanted.erase(wanted.begin() + static_cast<std::ptrdiff_t>(k));                \
                    if (sink.found(index)) return true;                                           \
                    stale = true;                                                                 \
                    break;                                                                        \
                }                                                                                 \
                mask &= mask - 1;                                                                 \
            }                                                                                     \
        }                                                                                         \
        /* A literal found: the others look at this block again with fresh lanes. */            \
        if (!stale) s += (WIDTH);                                                                 \
    }                                                                                             \
    return searchScalar(data, s, size, wanted, sink);

// Unaligned loads are required: a block is read at data + s + anchor, which can fall on any
// address.
#define VRX_LOAD_AVX(p) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
#define VRX_LOAD_SSE(p) _mm_loadu_si128(reinterpret_cast<const __m128i*>(p))

// Tests 32 start positions per round. Bit n of the mask is set when both anchors fit a literal
// starting at s + n, and matchesAt() checks such starts from the lowest up. With 100 bytes and a
// longest literal of 4, blocks run at s = 0, 32 and 64, and the scalar loop takes over at 96. Lane
// k must stand for wanted[k], so after a find the lanes are rebuilt and the same block is tried
// again before s moves on.
__attribute__((target("avx2"))) bool MultiLiteralSearch::searchSimdAvx2(
    const unsigned char* data, size_t size, std::vector<std::uint32_t>& wanted, FoundSink& sink) const
{
    VRX_SIMD_BLOCK_LOOP(__m256i, 32, VRX_LOAD_AVX, _mm256_set1_epi8, _mm256_cmpeq_epi8, _mm256_or_si256,
                        _mm256_and_si256, _mm256_movemask_epi8)
}

// The same loop with 16 start positions per round, so only the low 16 bits of the mask can be set.
bool MultiLiteralSearch::searchSimdSse2(
    const unsigned char* data, size_t size, std::vector<std::uint32_t>& wanted, FoundSink& sink) const
{
    VRX_SIMD_BLOCK_LOOP(__m128i, 16, VRX_LOAD_SSE, _mm_set1_epi8, _mm_cmpeq_epi8, _mm_or_si128, _mm_and_si128,
                        _mm_movemask_epi8)
}

#endif

// Also the way in for Engine::Scalar, which matches neither test below and falls through to the
// plain loop.
bool MultiLiteralSearch::searchSimd(const unsigned char* data, size_t size,
                                    std::vector<std::uint32_t>& wanted, FoundSink& sink) const
{
#if VRX_FINDER_X86
    // A wanted list longer than the lanes (only when an engine was forced) takes the scalar path.
    if (wanted.size() <= kSimdLimit) {
        // The length test above has to come first: the block loop fills a fixed array of
        // kSimdLimit lanes without checking.
        if (engine_ == Engine::Avx2) return searchSimdAvx2(data, size, wanted, sink);
        if (engine_ == Engine::Sse2) return searchSimdSse2(data, size, wanted, sink);
    }
    return searchScalar(data, 0, size, wanted, sink);
#else
    return searchScalar(data, 0, size, wanted, sink);
#endif
}

// Makes one pass over the data for all literals together. The table covers every literal of the
// object, wanted or not, so isWanted filters the slots without searching the wanted list.
bool MultiLiteralSearch::searchTable(const unsigned char* data, size_t size,
                                     std::vector<std::uint32_t>& wanted, FoundSink& sink) const
{
    std::vector<char> isWanted(literals_.size(), 0);
    bool anySingle = false;
    for (std::uint32_t l : wanted) {
        isWanted[l] = 1;
        anySingle = anySingle || literals_[l].length == 1;
    }
    // Keeps isWanted and wanted in step. Without the first a literal would be reported again at
    // its next occurrence; without the second the pass could not end early and the caller would
    // look for it again.
    auto take = [&](std::uint32_t index) {
        isWanted[index] = 0;
        std::erase(wanted, index);
        return sink.found(index);
    };
    for (size_t i = 0; i < size && !wanted.empty(); ++i) {
        if (anySingle && singles_[data[i]]) {
            // Works on a copy, because take() erases from wanted during the loop. The length test
            // is needed since wanted also holds longer literals.
            const std::vector<std::uint32_t> candidates = wanted;
            for (std::uint32_t index : candidates) {
                const Literal& l = literals_[index];
                if (l.length == 1 && (data[i] == l.x1 || data[i] == l.y1) && take(index)) return true;
            }
        }
        // The last byte has no successor. The test stands after the one-byte check so that a
        // one-byte literal at the very end is still found.
        if (i + 1 >= size) break;
        const std::uint16_t key = pairKey(data[i], data[i + 1]);
        // Rejects most pairs with one bit test; only a pair belonging to some literal pays for the
        // binary search.
        if (((pairBits_[key >> 6] >> (key & 63)) & 1) == 0) continue;
        auto slot = std::lower_bound(pairSlots_.begin(), pairSlots_.end(), key,
                                     [](const PairSlot& p, std::uint16_t k) { return p.key < k; });
        for (; slot != pairSlots_.end() && slot->key == key; ++slot) {
            if (!isWanted[slot->literal]) continue;
            const Literal& l = literals_[slot->literal];
            // The pair lies pairAt bytes into the literal, so a pair too near the start of the
            // data would make the subtraction below wrap. For "size" in "xsize", "iz" is met at i
            // = 2 and the start is 2 - 1 = 1.
            if (i < l.pairAt) continue;
            const size_t start = i - l.pairAt;
            if (start + l.length > size || !matchesAt(l, data + start)) continue;
            if (take(slot->literal)) return true;
        }
    }
    return false;
}

}  // namespace vrx::finder
