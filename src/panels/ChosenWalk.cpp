/*
 * Hands out the chosen files of the active panel one by one and takes back what became of each. A
 * walk begins with BeginChosenFiles, alternates between NextChosenFile and ReportFileResult, and
 * finishes with EndChosenFiles. Node and position form the shared cursor, so a report applies to
 * the entry fetched last. Changes that would move entries are merely noted during the walk and
 * carried out at its end.
 */
#include "panels/ChosenWalk.h"

#include "panels/Choosing.h"
#include "panels/FolderListing.h"
#include "panels/PanelOptions.h"
#include "panels/Sorting.h"

namespace vrx::panels {

TChosenWalk::~TChosenWalk()
{
    // Ends a walk that was left open, so that the source does not stay Busy.
    if (source_ != nullptr) EndChosenFiles();
}

BeginResult TChosenWalk::BeginChosenFiles(std::uint32_t checkFlags)
{
    if (source_ != nullptr) EndChosenFiles();
    TstateOfBrowser* panel = host_.ActivePanelState();
    if (panel == nullptr) return {};
    node_ = 0;
    position_ = 0;
    implicitEntry_ = -1;
    removalReported_ = false;
    nameReported_ = false;
    TBasket& basket = host_.Basket();
    const std::uint32_t side = host_.ActivePanelSide() & (kViewLeft | kViewRight);
    // Must precede the counting below: the master takes on the active side, so its choice bit is
    // that of the view in which the user chose.
    basket.Master.ViewFlags = side | kViewBasket;
    sourceIsBasket_ = host_.ActivePanelShowsBasket();
    // For the Basket the walk runs over the master and not the view, so it follows the master's
    // order instead of the panel's sorting.
    TstateOfBrowser& source = sourceIsBasket_ ? basket.Master : *panel;
    sourceFolder_ = !sourceIsBasket_ && host_.ActivePanelInListMode() && source.NodeCount > 0 ? NodePath(source, 1)
                                                                                              : std::string();
    source.Busy = true;
    CountTotals(source);
    if ((checkFlags & kCheckNothing) == 0) {
        if (source.ChosenCount == 0) {
            // With nothing chosen, the entry under the cursor is chosen in its place and
            // remembered, so it can be unchosen later. Shell items don't qualify.
            const int cursor = host_.CursorEntryIndex();
            if (cursor >= 0 && cursor < source.EntryCount && source.entry(cursor).ItemId == 0) {
                source.entry(cursor).StateFlags |= source.ChoiceBit();
                implicitEntry_ = cursor;
                CountTotals(source);
            }
        }
        int refusal = 0;
        if (source.ChosenCount == 0)
            refusal = kTextNothingChosen;
        else if ((checkFlags & kCheckFilesNeeded) != 0 && source.ChosenFileCount == 0)
            refusal = kTextChooseFiles;
        else if ((checkFlags & kCheckFoldersNeeded) != 0 && source.ChosenCount == source.ChosenFileCount)
            refusal = kTextChooseFolders;
        if (refusal != 0) {
            // A refused start must leave no trace. With the cursor on a folder and files needed,
            // the counts are 1 chosen and 0 files, so the folder is unchosen again and the totals
            // are recounted.
            if (implicitEntry_ >= 0) {
                source.entry(implicitEntry_).StateFlags &= ~source.ChoiceBit();
                implicitEntry_ = -1;
                CountTotals(source);
            }
            source.Busy = false;
            return BeginResult{false, refusal};
        }
    }
    ChooseByStatus(source, 0, 0, true);
    // Set last, since a non-null source is what tells the other methods that a walk is running.
    source_ = &source;
    return BeginResult{true, 0};
}

bool TChosenWalk::NextChosenFile(int /*mode*/, TChosenFile& out)
{
    if (source_ == nullptr) return false;
    // The lock lasts for this one call; name and folder go out as strings of their own, so the
    // caller can work on the file without holding it.
    const ReadGuard guard = LockForReading(*source_);
    const TstateOfBrowser& s = *source_;
    const std::uint32_t bit = s.ChoiceBit();
    // Node 0 with position 0 means "before the first entry", the state set by beginning and by
    // rewinding.
    if (node_ == 0 && position_ == 0) {
        node_ = 1;
        position_ = 1;
    } else {
        ++position_;
    }
    while (node_ <= s.NodeCount) {
        const TFolderNode& node = s.node(node_);
        if (position_ <= node.EntryCount && (node.Flags & kNodeShown) != 0) {
            const TFileEntry& e = s.entry(s.EntryAt(node_, position_));
            if ((e.StateFlags & bit) != 0) {
                out.name = std::string(s.NameOf(e));
                out.folder = EntryFolder(s, e);
                out.attributes = e.Attributes;
                out.containedFiles = e.ContainedFiles;
                return true;
            }
            ++position_;
        } else {
            // Reached when a node is used up or not shown. After the last node the cursor stays
            // beyond NodeCount, so further calls keep returning false and ReportFileResult ignores
            // reports.
            ++node_;
            position_ = 1;
        }
    }
    return false;
}

void TChosenWalk::RewindChosenFiles()
{
    node_ = 0;
    position_ = 0;
}

void TChosenWalk::ReportFileResult(const TFileResult& result)
{
    if (source_ == nullptr || node_ < 1 || node_ > source_->NodeCount) return;
    const WriteGuard guard = LockForWriting(*source_);
    TstateOfBrowser& s = *source_;
    if (position_ < 1 || position_ > s.node(node_).EntryCount) return;
    TFileEntry& e = s.entry(s.EntryAt(node_, position_));
    const std::uint32_t bit = s.ChoiceBit();
    // Once a report has unchosen the entry, a second report for it has no effect.
    if ((e.StateFlags & bit) == 0) return;
    if ((result.flags & kResultUnchoose) != 0) e.StateFlags &= ~bit;
    e.ResultStatus = result.flags & kResultStatusMask;
    // An ordinary panel takes over just the choice and the status; the changes below are for
    // Basket entries.
    if ((s.ViewFlags & kViewBasket) == 0) return;
    if ((result.flags & kResultNewAttributes) != 0) e.Attributes = result.newAttributes;
    if ((result.flags & kResultNewSize) != 0) e.Size = static_cast<std::uint64_t>(result.newSize < 0 ? 0 : result.newSize);
    if ((result.flags & kResultNewTime) != 0) e.WriteTime = result.newWriteTime;
    if ((result.flags & kResultNewName) != 0 && !result.newName.empty()) {
        // The name is added as new text, and offset, length and extension offset must change
        // together to describe it.
        e.NameOffset = s.Texts->Add(result.newName);
        e.NameLength = static_cast<std::int32_t>(result.newName.size());
        e.ExtOffset = ExtensionOffset(result.newName, e.NameOffset, e.IsFolder());
        nameReported_ = true;
    }
    if ((result.flags & kResultRemove) != 0) {
        // Only marked here, because taking the entry out now would shift the positions the walk
        // still has to visit. Refresh removes it at the end.
        e.StateFlags |= kEntryRemove;
        removalReported_ = true;
    }
}

// Has to be called before EndChosenFiles, which clears the source this needs.
void TChosenWalk::UndoImplicitChoice()
{
    TstateOfBrowser* s = source_;
    if (s == nullptr || implicitEntry_ < 0 || implicitEntry_ >= s->EntryCount) return;
    s->entry(implicitEntry_).StateFlags &= ~s->ChoiceBit();
    implicitEntry_ = -1;
    CountTotals(*s);
}

void TChosenWalk::EndChosenFiles()
{
    if (source_ == nullptr) return;
    TBasket& basket = host_.Basket();
    // Removals and new names need both views rebuilt; without them, recounting the views is enough
    // to show changed choices and sizes.
    if (removalReported_ || (sourceIsBasket_ && nameReported_)) {
        // A new name moves the entry in the master's name order, on which the Basket's
        // duplicate search relies.
        if (nameReported_) SortAll(basket.Master);
        basket.Refresh();
    }
    else if (sourceIsBasket_)
        basket.CountViews();
    source_->Busy = false;
    source_ = nullptr;
}

}  // namespace vrx::panels
