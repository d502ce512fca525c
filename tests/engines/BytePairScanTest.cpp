// The vector candidate finder against the rule it stands for, on random buffers over small
// alphabets (so hits of one byte without the other are everywhere) and random bounds, so that
// hits fall on every lane of a vector and in the tail after the last full one.

#include "engines/BytePairScan.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace vrx {
namespace {

size_t firstPair(const std::vector<unsigned char>& b, size_t from, size_t limit, const engines::TBytePair& p)
{
    for (size_t s = from; s < limit; ++s) {
        const bool first = b[s + p.first] == p.firstLo || b[s + p.first] == p.firstUp;
        const bool second = b[s + p.second] == p.secondLo || b[s + p.second] == p.secondUp;
        if (first && second) return s;
    }
    return limit;
}

TEST(BytePairScan, FindsTheFirstPlaceWhereBothBytesStand)
{
    std::mt19937 rng(5);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 20000; ++round) {
        const int letters = pick(2, 6);
        std::vector<unsigned char> buffer(static_cast<size_t>(pick(1, 300)));
        for (auto& c : buffer) c = static_cast<unsigned char>('a' + pick(0, letters - 1));
        engines::TBytePair pair;
        pair.first = static_cast<size_t>(pick(0, 9));
        pair.second = static_cast<size_t>(pick(0, 9));
        pair.firstLo = static_cast<unsigned char>('a' + pick(0, letters));
        pair.firstUp = pick(0, 1) ? pair.firstLo : static_cast<unsigned char>('a' + pick(0, letters));
        pair.secondLo = static_cast<unsigned char>('a' + pick(0, letters));
        pair.secondUp = pick(0, 1) ? pair.secondLo : static_cast<unsigned char>('a' + pick(0, letters));
        const size_t reach = std::max(pair.first, pair.second);
        if (buffer.size() <= reach) continue;
        const size_t end = buffer.size() - reach;   // every start below this has both bytes
        const size_t from = static_cast<size_t>(pick(0, static_cast<int>(end)));
        const size_t limit = static_cast<size_t>(pick(static_cast<int>(from), static_cast<int>(end)));
        ASSERT_EQ(engines::NextBytePair(buffer.data(), from, limit, pair), firstPair(buffer, from, limit, pair))
            << "round " << round;
    }
}

}  // namespace
}  // namespace vrx
