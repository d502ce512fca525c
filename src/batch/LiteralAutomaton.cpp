/*
 * Builds an Aho-Corasick automaton for patterns whose positions are sets of bytes. Bytes that
 * share a position are merged into classes, the patterns go into a trie over those classes, and a
 * breadth-first pass completes the transitions. The results are then packed into flat tables.
 * Merging can make a class wider than a pattern's own set, so each hit records whether its path
 * was exact.
 */
#include "batch/LiteralAutomaton.h"

#include <algorithm>
#include <numeric>

namespace vrx::batch {
namespace {

// Links each visited entry to its grandparent while climbing, which shortens later searches.
int findRoot(std::vector<int>& parent, int x)
{
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
}

}  // namespace

void LiteralAutomaton::build(const std::vector<Pattern>& patterns, const std::vector<int>& ids)
{
    // Fold: bytes that appear together in one position become one class.
    std::vector<int> parent(256);
    std::iota(parent.begin(), parent.end(), 0);
    std::bitset<256> used;
    for (const Pattern& p : patterns)
        for (const auto& set : p) {
            // Merging carries across patterns: the sets {A, a} and {a, b} put all three bytes into
            // one class.
            int first = -1;
            for (int b = 0; b < 256; ++b)
                if (set[b]) {
                    used.set(b);
                    if (first < 0) first = b;
                    else parent[findRoot(parent, b)] = findRoot(parent, first);
                }
        }
    std::vector<int> classOfRoot(256, -1);
    classCount_ = 1;   // class 0: bytes no pattern uses
    for (int b = 0; b < 256; ++b) {
        if (!used[b]) {
            class_[b] = 0;
            continue;
        }
        const int r = findRoot(parent, b);
        if (classOfRoot[r] < 0) classOfRoot[r] = static_cast<int>(classCount_++);
        class_[b] = static_cast<std::uint16_t>(classOfRoot[r]);
    }
    std::vector<std::bitset<256>> members(classCount_);
    for (int b = 0; b < 256; ++b)
        if (used[b]) members[class_[b]].set(b);

    // Trie with a dense child table.
    const std::uint32_t K = classCount_;
    std::vector<std::int32_t> child(K, -1);
    std::vector<std::vector<int>> own(1);
    std::vector<int> depth(1, 0);
    std::vector<int> patternLength(patterns.size());
    std::vector<bool> patternExact(patterns.size());
    for (std::size_t pi = 0; pi < patterns.size(); ++pi) {
        const Pattern& p = patterns[pi];
        std::int32_t s = 0;
        bool exact = true;
        for (const auto& set : p) {
            // Any member will do, because the whole set shares one class. The set must not be
            // empty, or the search would run past byte 255.
            int b = 0;
            while (!set[b]) ++b;
            const std::uint16_t cls = class_[b];
            // With A, a and b in one class, a position that accepts only {A, a} is reached by "b"
            // too, so the pattern is not exact.
            if (set != members[cls]) exact = false;
            std::int32_t& slot = child[static_cast<std::size_t>(s) * K + cls];
            if (slot < 0) {
                slot = static_cast<std::int32_t>(own.size());
                own.emplace_back();
                depth.push_back(depth[s] + 1);
                child.resize(child.size() + K, -1);
            }
            // Read from the table again, because the resize may have invalidated the slot
            // reference.
            s = child[static_cast<std::size_t>(s) * K + cls];
        }
        own[s].push_back(static_cast<int>(pi));
        patternLength[pi] = static_cast<int>(p.size());
        patternExact[pi] = exact;
    }
    states_ = static_cast<std::uint32_t>(own.size());

    // Breadth-first: failure links, full transitions, dictionary links.
    std::vector<std::int32_t> fail(states_, 0);
    dictLink_.assign(states_, -1);
    std::vector<std::uint32_t> target(static_cast<std::size_t>(states_) * K, 0);
    std::vector<std::int32_t> queue;
    queue.reserve(states_);
    for (std::uint32_t c = 0; c < K; ++c) {
        const std::int32_t s = child[c];
        if (s >= 0) {
            fail[s] = 0;
            target[c] = static_cast<std::uint32_t>(s);
            queue.push_back(s);
        }
    }
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::int32_t s = queue[head];
        const std::int32_t f = fail[s];
        // The failure state is shallower and so already processed. The link leads to the nearest
        // suffix state with patterns of its own, skipping those without.
        dictLink_[s] = !own[f].empty() ? f : dictLink_[f];
        for (std::uint32_t c = 0; c < K; ++c) {
            const std::int32_t t = child[static_cast<std::size_t>(s) * K + c];
            if (t >= 0) {
                // The failure state's row is complete by now, so one lookup finds the child's
                // failure state. A missing child takes over that row's transition below, which
                // spares the matcher any walk along failure links.
                fail[t] = static_cast<std::int32_t>(target[static_cast<std::size_t>(f) * K + c]);
                target[static_cast<std::size_t>(s) * K + c] = static_cast<std::uint32_t>(t);
                queue.push_back(t);
            } else {
                target[static_cast<std::size_t>(s) * K + c] = target[static_cast<std::size_t>(f) * K + c];
            }
        }
    }
    // The root's own list is empty (no empty patterns), so its dictionary link stays -1.
    dictLink_[0] = -1;

    outBegin_.assign(states_ + 1, 0);
    out_.clear();
    for (std::uint32_t s = 0; s < states_; ++s) {
        outBegin_[s] = static_cast<std::uint32_t>(out_.size());
        std::vector<int> list = own[s];
        // Patterns ending in the same state are listed by ascending id, not in the order they were
        // added.
        std::sort(list.begin(), list.end(), [&](int a, int b) { return ids[a] < ids[b]; });
        for (int pi : list) out_.push_back(Hit{pi, patternLength[pi], patternExact[pi]});
    }
    // The extra entry closes the last state's range, so the hits of s lie from outBegin_[s] up to
    // outBegin_[s + 1].
    outBegin_[states_] = static_cast<std::uint32_t>(out_.size());

    delta_.assign(static_cast<std::size_t>(states_) * K, 0);
    for (std::size_t i = 0; i < target.size(); ++i) {
        const std::uint32_t t = target[i];
        const bool hot = !own[t].empty() || dictLink_[t] >= 0;
        // Stores the target's row offset instead of its number, so a lookup only has to add the
        // byte's class. The flag marks states where a pattern ends, directly or through the
        // dictionary link, and the offset must leave its bit free.
        delta_[i] = t * K | (hot ? kHit : 0);
    }
}

}  // namespace vrx::batch
