/*
 * Finds files with equal bytes in a result set and brings them to the front of its list.
 * SameContentGroups passes the path and size of node 1's entries to GroupSameContent and returns
 * display positions; WriteDuplicateGroups uses those positions to permute node 1's slice of the
 * shared Order array. That order must not change between the two calls, or the positions point at
 * other files.
 */
#include "finder/ContentDuplicates.h"

#include "finder/SameContent.h"
#include "panels/FolderListing.h"
#include "platform/CaseMapping.h"

#include <map>

namespace vrx::finder {

std::vector<std::vector<std::uint32_t>> SameContentGroups(const panels::TstateOfBrowser& state, bool sameName,
                                                          const std::atomic<bool>* stop)
{
    if (state.NodeCount < 1) return {};
    const panels::TFolderNode& all = state.node(1);
    std::vector<SameContentCandidate> candidates;
    candidates.reserve(static_cast<size_t>(all.EntryCount));
    for (int k = 1; k <= all.EntryCount; ++k) {
        const panels::TFileEntry& e = state.entry(state.EntryAt(1, k));
        candidates.push_back({panels::EntryPath(state, e), e.Size});
    }
    std::vector<std::vector<std::uint32_t>> groups = GroupSameContent(candidates, stop);
    if (!sameName) return groups;
    std::vector<std::vector<std::uint32_t>> byName;
    for (const auto& group : groups) {
        std::map<std::string, size_t> where;
        std::vector<std::vector<std::uint32_t>> split;
        for (const std::uint32_t m : group) {
            const panels::TFileEntry& e = state.entry(state.EntryAt(1, static_cast<int>(m) + 1));
            // A name already seen keeps its slot in split. Members 4, 7, 9 named A.txt, b.txt,
            // a.TXT give {4, 9} and {7}, and the lone 7 is dropped below.
            auto [it, added] = where.emplace(os::toLowerCase(state.NameOf(e)), split.size());
            if (added) split.emplace_back();
            split[it->second].push_back(m);
        }
        for (auto& g : split)
            if (g.size() >= 2) byName.push_back(std::move(g));
    }
    return byName;
}

int WriteDuplicateGroups(panels::TstateOfBrowser& state, const std::vector<std::vector<std::uint32_t>>& groups,
                         std::vector<int>& groupStarts)
{
    groupStarts.clear();
    if (state.NodeCount < 1) return 0;
    const panels::TFolderNode& all = state.node(1);
    std::uint32_t* order = state.Order->data() + all.FirstEntry;
    // A copy, because the slice is overwritten while its old entries are still needed. Groups must
    // not share a position, or the writes would run past the slice.
    const std::vector<std::uint32_t> shown(order, order + all.EntryCount);
    std::vector<bool> member(shown.size(), false);
    int written = 0;
    for (const auto& group : groups) {
        groupStarts.push_back(written);
        for (const std::uint32_t m : group) {
            order[written++] = shown[m];
            member[m] = true;
        }
    }
    int tail = written;
    // The rest keep their relative order: a b c d e with the group {1, 3} becomes b d a c e.
    for (size_t k = 0; k < shown.size(); ++k)
        if (!member[k]) order[tail++] = shown[k];
    return written;
}

}  // namespace vrx::finder
