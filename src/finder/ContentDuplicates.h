#pragma once
// Duplicates by content in a result set: the display order of node 1 (the whole set,
// flattened and sorted by size) is rewritten so that the members of each group of files with
// the same bytes stand together at the front, the way DuplicateRuns does for names and sizes.

#include "panels/PanelState.h"

#include <atomic>
#include <vector>

namespace vrx::finder {

// Returns how many entries were written to the front; with sameName a group also needs equal
// names (case-insensitive). The rest of the order keeps the other entries.
// groupStarts receives the 0-based position where each group begins.
int SameContentRuns(panels::TstateOfBrowser& state, bool sameName, std::vector<int>& groupStarts,
                    const std::atomic<bool>* stop = nullptr);

}  // namespace vrx::finder
