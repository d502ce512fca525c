#pragma once
// What a send-to-the-Basket run changes: a working copy of the Basket that replaces the master
// when the run is over. Only the worker touches it while the run is under way.

#include "core/ChosenFile.h"

#include <string>

namespace vrx::fileops {

class BasketWorkingCopy {
public:
    virtual ~BasketWorkingCopy() = default;
    // A chosen file joins the Basket under its folder's node.
    virtual void addFile(const TChosenFile& entry) = 0;
    // The node of a folder (found or created) is refilled with the folder's current files
    // (hidden and system ones only when hiddenFiles), sorted by plain name.
    virtual void fillFolder(const std::string& folder, bool hiddenFiles) = 0;
    // After the run (on the starting thread): the working copy replaces the Basket master.
    virtual void commit() = 0;
};

}  // namespace vrx::fileops
