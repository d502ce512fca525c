/*
 * Keeps one master list of files and derives two panel views from it. Changes go into the master,
 * either in place or through a working copy that is moved back. The views are then rebuilt over
 * the shared tables and recounted, so rebuilding has to follow a change before a panel reads its
 * view again.
 */
#include "panels/Basket.h"

#include "panels/Choosing.h"
#include "panels/FolderListing.h"
#include "panels/MultiFolder.h"
#include "panels/Sorting.h"

namespace vrx::panels {

void MakeBasketView(std::uint32_t viewFlags, bool firstTime, const TstateOfBrowser& master, TstateOfBrowser& view)
{
    // Remembered up front, because the view is unflattened before the master's nodes replace its
    // own and flattened again afterwards.
    const bool flattened = view.IsFlattened();
    if (!firstTime && flattened) Unflatten(view);
    view.Nodes = master.Nodes;
    view.Entries = master.Entries;
    view.Texts = master.Texts;
    view.NodeOrder = master.NodeOrder;
    view.SavedNodes = master.SavedNodes;
    view.SavedNodeOrder = master.SavedNodeOrder;
    view.SavedNodeCount = master.SavedNodeCount;
    view.EntryCount = master.EntryCount;
    view.NodeCount = master.NodeCount;
    view.EntryCapacity = master.EntryCapacity;
    view.NodeCapacity = master.NodeCapacity;
    view.Guard = master.Guard;
    view.ViewFlags = viewFlags | kViewBasket;
    // Each view gets its own order table, so sorting one leaves the other alone; the minimum of 1
    // keeps it non-empty.
    view.Order = std::make_shared<TIndexTable>(static_cast<std::size_t>(std::max(master.EntryCapacity, 1)));
    if (flattened && !firstTime) Flatten(view, view.EntryCount);
    SortAll(view);
}

void InitBasketMaster(TstateOfBrowser& master)
{
    InitState(master, 10, 300, "*.*", 10000);
    master.KindOfSort = kSortPlainName;
}

TBasket::TBasket()
{
    InitBasketMaster(Master);
    // Set before the views are built, because MakeBasketView sorts by this kind.
    Left.KindOfSort = 0;
    Right.KindOfSort = 0;
    MakeBasketView(kViewLeft, true, Master, Left);
    MakeBasketView(kViewRight, true, Master, Right);
}

void TBasket::RebuildViews()
{
    MakeBasketView(kViewLeft, false, Master, Left);
    MakeBasketView(kViewRight, false, Master, Right);
}

void TBasket::CountViews()
{
    CountTotals(Left);
    CountTotals(Right);
}

void TBasket::Clear()
{
    FreeState(Master);
    InitBasketMaster(Master);
    RebuildViews();
    CountViews();
}

void TBasket::Refresh()
{
    {
        // The lock covers just the change of the master and ends with this block, before the views
        // are rebuilt.
        const WriteGuard guard = LockForWriting(Master);
        RemoveMarked(Master);
        CompactTexts(Master);
    }
    RebuildViews();
    CountViews();
}

void TBasket::MakeWorkingCopy(TstateOfBrowser& copy) const { CopyState(copy, Master); }

void TBasket::ReplaceMaster(TstateOfBrowser&& copy)
{
    Master = std::move(copy);
    Master.ViewFlags = 0;
    Master.KindOfSort = kSortPlainName;
    Refresh();
}

}  // namespace vrx::panels
