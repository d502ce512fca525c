/*
 * Gathers sent files in copy_, a working copy of the Basket's state, and swaps it in at the end.
 * The constructor fills copy_, addFile and fillFolder change only that copy, and commit hands it
 * to the Basket once.
 */
#include "fileops/PanelBasketCopy.h"

#include "panels/MultiFolder.h"
#include "platform/FolderReader.h"
#include "platform/SystemCalls.h"

namespace vrx::fileops {

PanelBasketCopy::PanelBasketCopy(panels::TBasket& basket, std::uint32_t panelOptions)
    : basket_(basket), options_(panelOptions)
{
    basket_.MakeWorkingCopy(copy_);
}

void PanelBasketCopy::addFile(const TChosenFile& entry)
{
    const int node = panels::FindOrAddNode(entry.folder, copy_);
    if (node > 0) panels::AddFileByPath(entry.folder, entry.name, node, copy_, options_);
}

void PanelBasketCopy::fillFolder(const std::string& folder, bool hiddenFiles)
{
    int node = panels::FindNode(folder, copy_);
    // A folder already listed is emptied and read afresh, so its files don't appear twice.
    if (node > 0)
        panels::RemoveNodeEntries(copy_, node);
    else
        node = panels::FindOrAddNode(folder, copy_);
    if (node <= 0) return;
    os::FolderReader reader(folder);
    while (auto item = reader.next()) {
        const std::string path = os::joinPath(folder, item->name);
        const auto info = os::fileInfo(path);
        if (!info || info->isDirectory()) continue;
        if (!hiddenFiles && (info->attributes & (os::kAttrHidden | os::kAttrSystem)) != 0) continue;
        panels::AddFileByPath(folder, item->name, node, copy_, options_);
    }
}

void PanelBasketCopy::commit()
{
    // copy_ is moved from below, so a second commit would replace the master with a spent state.
    if (committed_) return;
    committed_ = true;
    basket_.ReplaceMaster(std::move(copy_));
}

}  // namespace vrx::fileops
