#pragma once
// The Basket: one master state with a node per folder, never shown itself, and one view per
// panel. A view shares the master's nodes, entries and texts and owns its display order, sort
// kind and choice bit (the left view chooses with 0x80000000, the right with 0x10000000), so
// both panels can show the Basket sorted and chosen their own way. Views are rebuilt after
// every change of the master.

#include "panels/PanelState.h"

#include <cstdint>
#include <string>

namespace vrx::panels {

// Rebuilds a view (kViewLeft or kViewRight) over the master; a flattened view stays flattened
// over all entries; the view is sorted by its own kind.
void MakeBasketView(std::uint32_t viewFlags, bool firstTime, const TstateOfBrowser& master, TstateOfBrowser& view);

class TBasket {
public:
    TBasket();

    TstateOfBrowser Master;
    TstateOfBrowser Left;
    TstateOfBrowser Right;

    TstateOfBrowser& View(std::uint32_t viewFlags) { return (viewFlags & kViewLeft) != 0 ? Left : Right; }

    // Empties the Basket (views keep their sort kinds and modes).
    void Clear();
    void RebuildViews();
    // Drops the entries marked for removal and the nodes left empty, compacts the texts,
    // rebuilds both views and recounts them.
    void Refresh();
    // A copy to fill on another thread (sending to the Basket), and taking it over afterwards.
    void MakeWorkingCopy(TstateOfBrowser& copy) const;
    void ReplaceMaster(TstateOfBrowser&& copy);
    void CountViews();
};

// The master's set-up: 10 nodes, 300 entries, "*.*", 10000 bytes, plain name order.
void InitBasketMaster(TstateOfBrowser& master);

}  // namespace vrx::panels
