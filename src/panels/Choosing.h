#pragma once
// Choosing entries (the program's word for selecting files to work on), the totals of a
// state, quick search by name and runs of duplicates. Each state reads its own choice bit
// (TstateOfBrowser::ChoiceBit), so the two views of the Basket keep their own choices.

#include "panels/PanelState.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vrx::panels {

enum ChooseAction : int { kChooseInvert = 1, kChooseSet = 2, kChooseClear = 4 };

void ChooseInNode(TstateOfBrowser& state, int node, bool includeFolders, int action);
// row counts the parent row when the node's depth is above 0 (row 1 is then the parent row,
// which is never chosen). With compute, a folder left chosen gets its size computed.
void ChooseRow(TstateOfBrowser& state, int node, int row, int action, bool compute);
// Chooses (or unchooses) the entries whose names match the masks; folders not when the
// "selected files only" option is set.
void ChooseByMask(TstateOfBrowser& state, int node, std::string_view masks, bool choose, std::uint32_t options);
// status 0 clears every result status; otherwise chooses (unchooses) the entries with that
// status. node 0 means every node.
void ChooseByStatus(TstateOfBrowser& state, int node, std::uint32_t status, bool choose);
void UnchooseNode(TstateOfBrowser& state, int node, int mode);
bool IsChosen(const TstateOfBrowser& state, int node, int position);
// Computes a folder entry's size below it and marks it computed.
void ComputeFolderSize(TstateOfBrowser& state, int entryIndex);

void CountTotals(TstateOfBrowser& state);
std::string FirstChosenName(const TstateOfBrowser& state);

// First display position whose name begins with text (exact: equals it), 0 when none.
int FindByName(const TstateOfBrowser& state, int node, std::string_view text, bool exact);
// Cyclic search from the position after start (before it, backwards), ending at start.
int FindNextByName(const TstateOfBrowser& state, int node, int start, std::string_view text, bool backwards);

// Duplicate flags: bit 0 clear compares sizes only; bit 0 alone names only; bits 0 and 1 both.
inline constexpr std::uint32_t kDuplicatesByName = 0x1;
inline constexpr std::uint32_t kDuplicatesBySizeToo = 0x2;
// Rewrites node 1's display order into the members of runs of equal neighbours; returns how
// many were written.
int DuplicateRuns(TstateOfBrowser& state, std::uint32_t flags);

}  // namespace vrx::panels
