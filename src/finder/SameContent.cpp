/*
 * Groups files with identical content by ever costlier tests: equal size, one name per file, a
 * hash of the first 64 KB, a hash of the whole, and finally a byte comparison. Each step works
 * only on the groups left by the one before, so most files are never read in full. Files are named
 * by their index in the candidate list throughout. Files that cannot be read, or whose size has
 * changed, drop out without an error.
 */
#include "finder/SameContent.h"

#include "platform/FileHandle.h"
#include "platform/SystemCalls.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

namespace vrx::finder {

namespace {

constexpr std::size_t kHeadBytes = 65536;
constexpr std::size_t kChunk = 262144;

// Multiplies to 128 bits and folds the halves together, so the high bits of the product also
// influence the result.
inline std::uint64_t mix(std::uint64_t a, std::uint64_t b)
{
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

constexpr std::uint64_t kP0 = 0xa0761d6478bd642fULL;
constexpr std::uint64_t kP1 = 0xe7037ed1a0b428dbULL;
constexpr std::uint64_t kP2 = 0x8ebc6af09c88c6e3ULL;

os::FileHandle openForReading(const std::string& path)
{
    // O_NONBLOCK keeps the open from hanging if the path has become a pipe with no writer;
    // hashFile() then turns away whatever is not a regular file.
    return os::FileHandle(os::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
}

// Hash of the first `limit` bytes (the whole file when limit is 0); nullopt when the file
// cannot be read or its length is not `size`.
std::optional<std::uint64_t> hashFile(const std::string& path, std::uint64_t size, std::size_t limit,
                                      std::vector<unsigned char>& buffer)
{
    const os::FileHandle file = openForReading(path);
    if (!file) return std::nullopt;
    struct stat st {};
    if (os::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != size)
        return std::nullopt;
    // Starts from the size and feeds each chunk's hash into the next as its seed. The result
    // therefore depends on where the chunks end: hashes compare only when made with the same limit
    // and buffer size. A whole file of 600000 bytes is read as 262144, 262144 and 75712.
    std::uint64_t hash = size;
    std::uint64_t remaining = limit == 0 ? size : std::min<std::uint64_t>(size, limit);
    while (remaining > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, buffer.size()));
        const ssize_t n = os::readFull(file.get(), buffer.data(), want);
        // A short read means an error or a file that shrank after the size check; a hash of part
        // of it must not count.
        if (n != static_cast<ssize_t>(want)) return std::nullopt;
        hash = ContentHash(buffer.data(), want, hash);
        remaining -= want;
    }
    return hash;
}

// Compares exactly `size` bytes and stops at the first difference. A failed open or read counts as
// different, so doubt never makes a duplicate. bufferB must be at least as large as bufferA, whose
// size sets the chunk.
bool sameBytes(const std::string& a, const std::string& b, std::uint64_t size, std::vector<unsigned char>& bufferA,
               std::vector<unsigned char>& bufferB)
{
    const os::FileHandle fa = openForReading(a);
    const os::FileHandle fb = openForReading(b);
    if (!fa || !fb) return false;
    std::uint64_t remaining = size;
    while (remaining > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(remaining, bufferA.size()));
        if (os::readFull(fa.get(), bufferA.data(), want) != static_cast<ssize_t>(want)) return false;
        if (os::readFull(fb.get(), bufferB.data(), want) != static_cast<ssize_t>(want)) return false;
        if (std::memcmp(bufferA.data(), bufferB.data(), want) != 0) return false;
        remaining -= want;
    }
    return true;
}

// Splits members (indices) by a key; keeps only keys shared by two or more, in first-member order.
template <typename Key>
std::vector<std::vector<std::uint32_t>> splitByKey(const std::vector<std::uint32_t>& members,
                                                   const std::vector<std::optional<Key>>& keys)
{
    std::vector<std::vector<std::uint32_t>> groups;
    std::map<Key, std::size_t> where;
    for (std::size_t i = 0; i < members.size(); ++i) {
        // keys runs parallel to members; a member without a key joins no group.
        if (!keys[i]) continue;
        auto [it, added] = where.emplace(*keys[i], groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(members[i]);
    }
    // Has to wait until the loop is done, because `where` holds positions in groups that an
    // earlier removal would shift.
    std::erase_if(groups, [](const auto& g) { return g.size() < 2; });
    return groups;
}

// Two names of one file (hard links, a link and what it points to) are no duplicates of each
// other: whoever deletes "the copy" would delete the only one. The first name stands for it.
std::vector<std::uint32_t> oneNamePerFile(const std::vector<SameContentCandidate>& candidates,
                                          const std::vector<std::uint32_t>& members)
{
    std::vector<std::uint32_t> out;
    std::map<std::pair<dev_t, ino_t>, bool> seen;
    for (const std::uint32_t m : members) {
        struct stat st {};
        if (os::stat(candidates[m].path.c_str(), &st) != 0) continue;
        // Device and inode together identify a file, and stat follows links, so a link shows the
        // identity of its target. emplace succeeds only for the first name.
        if (seen.emplace(std::pair{st.st_dev, st.st_ino}, true).second) out.push_back(m);
    }
    return out;
}

}  // namespace

std::uint64_t ContentHash(const void* data, std::size_t size, std::uint64_t seed)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    std::uint64_t h = seed ^ kP0;
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        // memcpy reads the words from any alignment. They are taken in the machine's byte order,
        // so the hash suits comparison within a run rather than storage shared between machines.
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, p + i, 8);
        std::memcpy(&b, p + i + 8, 8);
        h = mix(a ^ kP1 ^ h, b ^ kP2);
    }
    std::uint64_t tail[2] = {0, 0};
    std::memcpy(tail, p + i, size - i);
    // The 0 to 15 bytes left over are padded with zeros. Mixing in their number, and the total
    // size below, keeps "ab" apart from "ab" followed by a zero byte.
    h = mix(tail[0] ^ kP1 ^ h, tail[1] ^ kP2 ^ (size - i));
    return mix(h ^ kP0, size ^ kP1);
}

// Returns groups of two or more indices, ascending inside a group. When `stop` is set it returns
// early with the groups confirmed so far, not yet sorted, and without those of the group in
// progress.
std::vector<std::vector<std::uint32_t>> GroupSameContent(const std::vector<SameContentCandidate>& candidates,
                                                         const std::atomic<bool>* stop)
{
    auto stopped = [stop] { return stop != nullptr && stop->load(std::memory_order_relaxed); };
    std::vector<std::vector<std::uint32_t>> result;
    // Equal sizes first (the candidates need not be sorted).
    std::map<std::uint64_t, std::vector<std::uint32_t>> bySize;
    // The map sorts by size; this list keeps the order in which sizes first appear, and the work
    // follows it.
    std::vector<std::uint64_t> sizeOrder;
    for (std::uint32_t i = 0; i < candidates.size(); ++i) {
        auto [it, added] = bySize.try_emplace(candidates[i].size);
        if (added) sizeOrder.push_back(candidates[i].size);
        it->second.push_back(i);
    }
    std::vector<unsigned char> bufferA(kChunk);
    std::vector<unsigned char> bufferB(kChunk);
    for (const std::uint64_t size : sizeOrder) {
        if (bySize[size].size() < 2) continue;
        const std::vector<std::uint32_t> members = oneNamePerFile(candidates, bySize[size]);
        if (members.size() < 2) continue;
        std::vector<std::vector<std::uint32_t>> groups{members};
        // Then a hash of the head, and of the whole when the file is longer than the head.
        for (const std::size_t limit : {kHeadBytes, std::size_t{0}}) {
            // A file that fits in the head was already hashed whole in the first round.
            if (limit == 0 && size <= kHeadBytes) break;
            std::vector<std::vector<std::uint32_t>> finer;
            for (const auto& group : groups) {
                std::vector<std::optional<std::uint64_t>> keys;
                for (std::uint32_t m : group) {
                    if (stopped()) return result;
                    keys.push_back(hashFile(candidates[m].path, size, limit, bufferA));
                }
                for (auto& g : splitByKey(group, keys)) finer.push_back(std::move(g));
            }
            groups = std::move(finer);
        }
        // Confirm by bytes: each member joins the first confirmed sub-group whose leader it equals.
        for (const auto& group : groups) {
            std::vector<std::vector<std::uint32_t>> confirmed;
            for (std::uint32_t m : group) {
                if (stopped()) return result;
                bool placed = false;
                // One comparison with the leader is enough, as equality carries over to the other
                // members. Should a hash group hold contents A, B, A, the result is {A, A} and
                // {B}, and the lone B is dropped below.
                for (auto& c : confirmed)
                    if (sameBytes(candidates[c.front()].path, candidates[m].path, size, bufferA, bufferB)) {
                        c.push_back(m);
                        placed = true;
                        break;
                    }
                if (!placed) confirmed.push_back({m});
            }
            for (auto& c : confirmed)
                if (c.size() >= 2) result.push_back(std::move(c));
        }
    }
    // Orders the groups by their first candidate. An index belongs to one group at most, so no two
    // groups tie.
    std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a.front() < b.front(); });
    return result;
}

}  // namespace vrx::finder
