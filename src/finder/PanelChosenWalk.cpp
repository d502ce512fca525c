/*
 * Adapts the panel model's chosen-file walk to the Finder. next() remembers the file it returned,
 * and copyCurrentEntry() finds that file's place in the source and copies its entry into the
 * results, so it refers to the latest successful next().
 */
#include "finder/PanelChosenWalk.h"

#include "panels/FolderListing.h"
#include "panels/MultiFolder.h"

namespace vrx::finder {

bool PanelChosenWalk::begin()
{
    places_.clear();
    return walk_.BeginChosenFiles(panels::kCheckNothing).ok;
}

bool PanelChosenWalk::next(TChosenFile& out)
{
    if (!walk_.NextChosenFile(panels::kNextPlain, out)) return false;
    last_ = out;
    return true;
}

bool PanelChosenWalk::locate(int& node, int& position)
{
    const panels::TstateOfBrowser* source = walk_.Source();
    if (source == nullptr) return false;
    const panels::ReadGuard guard = panels::LockForReading(*source);
    // NUL cannot occur in a path, so folder and name join without ambiguity.
    const std::string key = last_.folder + '\0' + last_.name;
    for (int n = 1; n <= source->NodeCount; ++n) {
        // Indexes a node only when the search first reaches it; later lookups reuse the map until
        // begin() clears it.
        auto [it, added] = places_.try_emplace(n);
        if (added) {
            const panels::TFolderNode& folder = source->node(n);
            for (int p = 1; p <= folder.EntryCount; ++p) {
                const panels::TFileEntry& e = source->entry(source->EntryAt(n, p));
                it->second.emplace(panels::EntryFolder(*source, e) + '\0' + std::string(source->NameOf(e)), p);
            }
        }
        const auto place = it->second.find(key);
        if (place != it->second.end()) {
            node = n;
            position = place->second;
            return true;
        }
    }
    return false;
}

void PanelChosenWalk::copyCurrentEntry(panels::TstateOfBrowser& results, int node, bool keepSorted)
{
    int sourceNode = 0;
    int position = 0;
    // Without a source, or when the entry is not found there, nothing is copied.
    if (!locate(sourceNode, position)) return;
    panels::AddCopiedEntry(*walk_.Source(), sourceNode, position, node, keepSorted, results);
}

}  // namespace vrx::finder
