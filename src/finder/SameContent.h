#pragma once
// Grouping files by their bytes: files of one size are told apart by a fast hash of their
// first block, then of the whole file, and a group is confirmed by comparing the bytes, so a
// hash collision never makes two different files duplicates.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace vrx::finder {

struct SameContentCandidate {
    std::string path;
    std::uint64_t size = 0;
};

// Groups of equal files, each of at least two members, as indices into candidates. Groups come
// in the order of their first member, members in candidate order. Files that cannot be read
// belong to no group. Names of one file (hard links, a link and its target) count as one: only
// the first of them can be in a group. Sizes are taken from the candidates; a file whose size changed since is
// left out. With `stop` set the result is what was confirmed so far.
std::vector<std::vector<std::uint32_t>> GroupSameContent(const std::vector<SameContentCandidate>& candidates,
                                                         const std::atomic<bool>* stop = nullptr);

// The hash used for the first sorting (exposed for the tests).
std::uint64_t ContentHash(const void* data, std::size_t size, std::uint64_t seed);

}  // namespace vrx::finder
