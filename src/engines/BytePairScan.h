#pragma once
// The candidate finder in front of the plain-text matcher: where two chosen bytes of the find
// text stand at their distance (each in its small or capital form), tested 32 or 16 positions
// at a time. Two rare bytes together are far rarer than one, so the full check runs seldom.

#include <cstddef>

namespace vrx::engines {

struct TBytePair {
    size_t first = 0;    // offsets of the two bytes within the find text
    size_t second = 0;
    unsigned char firstLo = 0, firstUp = 0;
    unsigned char secondLo = 0, secondUp = 0;
};

// The first s in [from, limit) where base[s + first] and base[s + second] are one of their two
// forms, or limit when there is none. Every s below limit must have both bytes readable.
size_t NextBytePair(const unsigned char* base, size_t from, size_t limit, const TBytePair& pair);

}  // namespace vrx::engines
