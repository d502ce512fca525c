#include "finder/ContentDuplicates.h"

#include "finder/SameContent.h"
#include "panels/FolderListing.h"
#include "platform/CaseMapping.h"

#include <map>

namespace vrx::finder {

int SameContentRuns(panels::TstateOfBrowser& state, bool sameName, std::vector<int>& groupStarts,
                    const std::atomic<bool>* stop)
{
    groupStarts.clear();
    if (state.NodeCount < 1) return 0;
    const panels::TFolderNode& all = state.node(1);
    const int first = all.FirstEntry;
    const int count = all.EntryCount;
    std::vector<std::uint32_t> shown(state.Order->begin() + first, state.Order->begin() + first + count);
    std::vector<SameContentCandidate> candidates;
    candidates.reserve(shown.size());
    for (const std::uint32_t number : shown) {
        const panels::TFileEntry& e = state.entry(first + static_cast<int>(number) - 1);
        candidates.push_back({panels::EntryPath(state, e), e.Size});
    }
    std::vector<std::vector<std::uint32_t>> groups = GroupSameContent(candidates, stop);
    if (sameName) {
        std::vector<std::vector<std::uint32_t>> byName;
        for (const auto& group : groups) {
            std::map<std::string, size_t> where;
            std::vector<std::vector<std::uint32_t>> split;
            for (const std::uint32_t m : group) {
                const panels::TFileEntry& e = state.entry(first + static_cast<int>(shown[m]) - 1);
                auto [it, added] = where.emplace(os::toLowerCase(state.NameOf(e)), split.size());
                if (added) split.emplace_back();
                split[it->second].push_back(m);
            }
            for (auto& g : split)
                if (g.size() >= 2) byName.push_back(std::move(g));
        }
        groups = std::move(byName);
    }
    std::uint32_t* order = state.Order->data() + first;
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
    for (size_t k = 0; k < shown.size(); ++k)
        if (!member[k]) order[tail++] = shown[k];
    return written;
}

}  // namespace vrx::finder
