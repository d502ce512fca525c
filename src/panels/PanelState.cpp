/*
 * Sets up, copies, grows and frees the tables behind a panel state, and splits stored names into
 * stem and extension. InitState must run before the tables are used, and again after FreeState.
 * Entries refer to their texts by offset, so a copy of the entries needs a copy of the whole text
 * pool. Entries and Order always grow together, as do Nodes and NodeOrder, because one capacity
 * stands for both tables of a pair.
 */
#include "panels/PanelState.h"

#include "panels/PanelOptions.h"

#include <algorithm>

namespace vrx::panels {

std::string DefaultPanelText(int id)
{
    switch (id) {
    case kTextParentRow: return "[..]";
    case kTextFolderSize: return "<DIR>";
    case kTextErrorCaption: return "error!";
    case kTextFileNotFound: return "File not found";
    case kTextChooseFolders: return "You must select folder(s). (Not file(s))!";
    case kTextChooseFiles: return "You must select file(s). (Not folder(s))!";
    case kTextNothingChosen: return "No files selected!";
    default: return {};
    }
}

// The text and the list built from it are replaced together; setting MaskFiles alone would leave
// the old filter parts in place.
void SetMask(TstateOfBrowser& state, std::string_view mask)
{
    state.MaskFiles = std::string(mask);
    state.MaskList.clear();
    MakePartFilterList(mask, state.MaskList);
}

void InitState(TstateOfBrowser& state, int nodeCapacity, int entryCapacity, std::string_view mask,
               int textCapacity)
{
    // Raised to 1 before the casts to size_t, where a negative value would turn into a huge size.
    nodeCapacity = std::max(nodeCapacity, 1);
    entryCapacity = std::max(entryCapacity, 1);
    state.Nodes = std::make_shared<TNodeTable>(static_cast<std::size_t>(nodeCapacity));
    state.NodeOrder = std::make_shared<TIndexTable>(static_cast<std::size_t>(nodeCapacity));
    state.Entries = std::make_shared<TEntryTable>(static_cast<std::size_t>(entryCapacity));
    state.Order = std::make_shared<TIndexTable>(static_cast<std::size_t>(entryCapacity));
    state.Texts = std::make_shared<TTextStorage>(textCapacity);
    state.SavedNodes.reset();
    state.SavedNodeOrder.reset();
    state.SavedNodeCount = 0;
    state.EntryCapacity = entryCapacity;
    state.NodeCapacity = nodeCapacity;
    state.EntryCount = 0;
    state.NodeCount = 0;
    state.DriveIndex = 0;
    state.KindOfSort = 8;
    state.RowCount = 0;
    state.ChosenCount = 0;
    state.ChosenFileCount = 0;
    state.ChosenSize = 0;
    state.TotalSize = 0;
    state.FileCount = 0;
    state.Busy = false;
    state.Filter = TEntryFilter{};
    state.ViewFlags = 0;
    SetMask(state, mask);
    state.FocusName.clear();
    // A fresh state never shares its guard with the tables it had before.
    state.Guard = std::make_shared<std::shared_mutex>();
}

// Only the tables, counts and mask list go; the mask text, sort kind and guard stay as they were.
void FreeState(TstateOfBrowser& state)
{
    state.Nodes.reset();
    state.NodeOrder.reset();
    state.Entries.reset();
    state.Order.reset();
    state.Texts.reset();
    state.SavedNodes.reset();
    state.SavedNodeOrder.reset();
    state.SavedNodeCount = 0;
    state.EntryCapacity = state.NodeCapacity = state.EntryCount = state.NodeCount = 0;
    state.MaskList.clear();
}

// The destination must be another state, since InitState empties it before anything is copied. The
// chosen and total counters are not carried over and stay at zero.
void CopyState(TstateOfBrowser& destination, const TstateOfBrowser& source)
{
    InitState(destination, source.NodeCount + 10, source.EntryCount + 10, source.MaskFiles,
              static_cast<int>(source.Texts->Used()));
    std::copy_n(source.Nodes->begin(), source.NodeCount, destination.Nodes->begin());
    std::copy_n(source.NodeOrder->begin(), source.NodeCount, destination.NodeOrder->begin());
    std::copy_n(source.Entries->begin(), source.EntryCount, destination.Entries->begin());
    std::copy_n(source.Order->begin(), source.EntryCount, destination.Order->begin());
    destination.Texts->CopyFrom(*source.Texts);
    destination.EntryCount = source.EntryCount;
    destination.NodeCount = source.NodeCount;
    destination.DriveIndex = source.DriveIndex;
    destination.KindOfSort = source.KindOfSort;
    destination.RowCount = source.RowCount;
    destination.ViewFlags = source.ViewFlags;
    destination.FocusName = source.FocusName;
}

// Adds the larger of the step and half the capacity: from 100 with a step of 10 it goes to 150,
// from 10 with a step of 64 to 74. Pointers and references into either table may dangle afterwards
// and must be fetched again.
void GrowEntries(TstateOfBrowser& state, int step)
{
    // Half again at least: a folder of 100 000 entries then costs a few dozen moves.
    const int grown = state.EntryCapacity + std::max(step, state.EntryCapacity / 2);
    state.Entries->resize(static_cast<std::size_t>(grown));
    state.Order->resize(static_cast<std::size_t>(grown));
    state.EntryCapacity = grown;
}

void GrowNodes(TstateOfBrowser& state, int step)
{
    const int grown = state.NodeCapacity + std::max(step, state.NodeCapacity / 2);
    state.Nodes->resize(static_cast<std::size_t>(grown));
    state.NodeOrder->resize(static_cast<std::size_t>(grown));
    state.NodeCapacity = grown;
}

// Gives the offset just after the last dot, or the end of the name when there is none. For
// "a.tar.gz" at 100 the last dot has index 5, so the result is 106. The first character is not
// looked at, so ".profile" has no extension, and a trailing dot also gives the end.
std::uint32_t ExtensionOffset(std::string_view name, std::uint32_t nameOffset, bool isFolder)
{
    const auto end = nameOffset + static_cast<std::uint32_t>(name.size());
    if (isFolder) return end;
    for (std::size_t i = name.size(); i-- > 1;)
        if (name[i] == '.') return nameOffset + static_cast<std::uint32_t>(i + 1);
    return end;
}

std::string_view NamePart(const TstateOfBrowser& state, const TFileEntry& e)
{
    // The 1 taken off is the dot: "a.tar.gz" at 100 with its extension at 106 gives length 5,
    // "a.tar".
    const std::uint32_t length = e.HasExtension() ? e.ExtOffset - 1 - e.NameOffset : static_cast<std::uint32_t>(e.NameLength);
    return state.Texts->ViewAt(e.NameOffset, length);
}

// Without an extension ExtOffset equals the end of the name, so the view is empty.
std::string_view ExtPart(const TstateOfBrowser& state, const TFileEntry& e)
{
    const std::uint32_t end = e.NameOffset + static_cast<std::uint32_t>(e.NameLength);
    return state.Texts->ViewAt(e.ExtOffset, end - e.ExtOffset);
}

}  // namespace vrx::panels
