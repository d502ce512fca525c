#pragma once
// States that hold many folders: the Basket and the Finder's result set. Each folder is a
// node; NodeOrder lists the node numbers by folder path; inside a Basket node the entries
// stay in name order through its display order.
//
// Identity is exact: two folders or two names that differ only in letter case are different
// on Linux and get their own node or entry. The order still ignores case first, so lists
// look as they would with case-blind names.

#include "panels/PanelState.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vrx::panels {

// Flattened: one node over the first entryCount entries, the real nodes kept aside.
void Flatten(TstateOfBrowser& state, int entryCount);
void Unflatten(TstateOfBrowser& state);

struct RowEntry {
    int node = 0;       // 0: the row is past the end
    int position = 0;   // 0 with headers: the node's header row
};
// A 1-based grid row of a multi-folder view, walking the nodes in path order.
RowEntry RowToEntry(int row, bool headers, const TstateOfBrowser& state);

// Node numbers by path: -1 when a node with the path exists, else the 1-based slot in
// NodeOrder where it would go.
int FindNodeSlot(std::string_view path, const TstateOfBrowser& state);
// The node with exactly that path, 0 when none.
int FindNode(std::string_view path, const TstateOfBrowser& state);
// Appends node NodeCount + 1 (shown, depth 1, no entries) without counting it yet; entries
// for it are then added, and CommitNode keeps it or drops it.
void AppendNode(std::string_view path, TstateOfBrowser& state);
bool CommitNode(int slot, TstateOfBrowser& state);
// The node of a folder path (a trailing "/" ignored), appended in path order when new;
// -1 for an empty path.
int FindOrAddNode(std::string_view path, TstateOfBrowser& state);

// Copies one entry into a node kept in name order; an entry of the same name is not added
// twice (with the "choose sent files" option it becomes chosen in both views). Returns
// whether a new entry was added.
bool AddToBasket(const TstateOfBrowser& source, int sourceNode, int sourcePosition, int targetNode,
                 TstateOfBrowser& target, std::uint32_t options);
// Adds a file (or folder) found on disk; false when it does not exist or is already there.
bool AddFileByPath(std::string_view folder, std::string_view name, int targetNode, TstateOfBrowser& target,
                   std::uint32_t options);
// Appends a copy of an entry at the end of a node, no duplicate check; with keepSorted it is
// sorted into the node's display order.
void AddCopiedEntry(const TstateOfBrowser& source, int sourceNode, int sourcePosition, int targetNode,
                    bool keepSorted, TstateOfBrowser& target);
// Sends every entry chosen with 0x10000000 to the target (the Basket or its working copy),
// unchoosing it in the source.
void SendChosenToBasket(TstateOfBrowser& source, TstateOfBrowser& target, std::uint32_t options);

void MarkForRemoval(TstateOfBrowser& state, int node, int position);
std::string EntryName(const TstateOfBrowser& state, int node, int position);
// Drops the node's entries marked for removal, keeping the others in stored and shown order.
void CompactNode(TstateOfBrowser& state, int node);
void RemoveNodeEntries(TstateOfBrowser& state, int node);
// Deletes a node (its entries too) and renumbers the later ones.
void RemoveNode(TstateOfBrowser& state, int node);
// Drops the marked entries and every node left empty.
void RemoveMarked(TstateOfBrowser& state);

// A new state with only the chosen file-system entries of the source, each remembering its
// source entry's 1-based index in ContainedFiles; false (target left empty) when none is chosen.
bool CopyChosen(TstateOfBrowser& target, const TstateOfBrowser& source);

}  // namespace vrx::panels
