/*
 * Builds panel states item by item: makeState sets up a state and adds one node, addNode adds a
 * further node with its entries, and shownNames reads a node back through its display order. Names
 * and paths go into the state's shared Texts and are reached by offset. InitState has to run
 * before addNode, so a test with several nodes calls both itself.
 */
#pragma once
// Panel states built in memory, so model tests need no disk.

#include "panels/PanelState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vrx::panels::fixture {

struct Item {
    std::string name;
    std::uint64_t size = 0;
    os::FileTime time = 0;
    bool folder = false;
};

inline Item file(std::string name, std::uint64_t size = 0, os::FileTime time = 0)
{
    return Item{std::move(name), size, time, false};
}
inline Item folder(std::string name) { return Item{std::move(name), 0, 0, true}; }

// Appends a node holding the items, in this stored order, with the identity display order.
inline int addNode(TstateOfBrowser& state, const std::string& path, const std::vector<Item>& items, int depth = 1)
{
    if (state.NodeCount >= state.NodeCapacity) GrowNodes(state, kNodeStep);
    const int number = ++state.NodeCount;
    TFolderNode& node = state.node(number);
    node = TFolderNode{};
    node.Flags = kNodeShown;
    node.Depth = depth;
    node.PathOffset = state.Texts->Add(path);
    // A node's entries are one unbroken run from here, so a node can only be extended while it is
    // the last one.
    node.FirstEntry = state.EntryCount;
    (*state.NodeOrder)[static_cast<std::size_t>(number - 1)] = static_cast<std::uint32_t>(number);
    for (const Item& item : items) {
        if (state.EntryCount >= state.EntryCapacity) GrowEntries(state, kEntryStepSingle);
        TFileEntry& e = state.entry(state.EntryCount);
        e = TFileEntry{};
        e.Size = item.size;
        e.WriteTime = item.time;
        e.Attributes = item.folder ? os::kAttrDirectory : os::kAttrArchive;
        if (!item.name.empty() && item.name[0] == '.') e.Attributes |= os::kAttrHidden;
        e.Node = number;
        e.NameOffset = state.Texts->Add(item.name);
        e.NameLength = static_cast<std::int32_t>(item.name.size());
        e.ExtOffset = ExtensionOffset(item.name, e.NameOffset, item.folder);
        // Order values count from 1 within the node, not over the whole state: the first item of a
        // second node gets 1 even when its entry index is 3.
        state.order(state.EntryCount) = static_cast<std::uint32_t>(node.EntryCount + 1);
        ++state.EntryCount;
        ++node.EntryCount;
    }
    return number;
}

inline void makeState(TstateOfBrowser& state, const std::vector<Item>& items, const std::string& path = "/data")
{
    InitState(state, 1, 4, "*.*", 100);
    addNode(state, path, items);
}

// Names of a node in display order.
inline std::vector<std::string> shownNames(const TstateOfBrowser& state, int node = 1)
{
    std::vector<std::string> names;
    for (int p = 1; p <= state.node(node).EntryCount; ++p)
        names.emplace_back(state.NameOf(state.entry(state.EntryAt(node, p))));
    return names;
}

}  // namespace vrx::panels::fixture
