#pragma once
// The Basket's working copy for a send-to-the-Basket run: a copy of the master that the worker
// fills and that replaces the master (with the Basket's refresh) once the run is over.

#include "fileops/BasketWorkingCopy.h"
#include "panels/Basket.h"

#include <cstdint>

namespace vrx::fileops {

class PanelBasketCopy : public BasketWorkingCopy {
public:
    // panelOptions: the panels' option word (choosing sent files, and so on).
    PanelBasketCopy(panels::TBasket& basket, std::uint32_t panelOptions);

    void addFile(const TChosenFile& entry) override;
    void fillFolder(const std::string& folder, bool hiddenFiles) override;
    void commit() override;

    const panels::TstateOfBrowser& copy() const { return copy_; }

private:
    panels::TBasket& basket_;
    panels::TstateOfBrowser copy_;
    std::uint32_t options_;
    bool committed_ = false;
};

}  // namespace vrx::fileops
