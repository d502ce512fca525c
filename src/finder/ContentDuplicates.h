#pragma once
// Duplicates by content in a result set: the display order of node 1 (the whole set,
// flattened and sorted by size) is rewritten so that the members of each group of files with
// the same bytes stand together at the front, the way DuplicateRuns does for names and sizes.

#include "panels/PanelState.h"

#include <atomic>
#include <vector>

namespace vrx::finder {

// The groups of display positions (0-based, in node 1's order) of files with the same bytes,
// and with sameName also the same name (case-insensitive). Reads the files: call it without
// holding the result lock (the worker is the only writer, so reading is safe).
std::vector<std::vector<std::uint32_t>> SameContentGroups(const panels::TstateOfBrowser& state, bool sameName,
                                                          const std::atomic<bool>* stop = nullptr);

// Rewrites node 1's display order: the groups' members at the front, group after group, the
// other entries after them. Returns how many were written; groupStarts receives the position
// where each group begins.
int WriteDuplicateGroups(panels::TstateOfBrowser& state, const std::vector<std::vector<std::uint32_t>>& groups,
                         std::vector<int>& groupStarts);

}  // namespace vrx::finder
