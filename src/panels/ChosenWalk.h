#pragma once
// The chosen-file walk: the only way tools, workers and plug-ins read the user's choice.
// The source is the active panel's own state, or the Basket master read with that panel's
// view choice bit when the panel shows the Basket; the walk goes node by node in number
// order and in display order inside a node.
//
// Threads. Begin and End run on the thread that owns the panels. Between them the source is
// Busy (no panel re-reads or re-sorts it) and next/report may come from a worker thread:
// each call takes the source's guard (shared to read, exclusive to change), so a window
// painting the same state on its own thread never sees a half-made change.

#include "core/ChosenFile.h"
#include "panels/Basket.h"
#include "panels/PanelState.h"

#include <cstdint>
#include <string>

namespace vrx::panels {

// What the walk needs of the program's windows; the main window implements it.
class ChosenWalkHost {
public:
    virtual ~ChosenWalkHost() = default;
    // The active panel's own state; nullptr when no panel is active.
    virtual TstateOfBrowser* ActivePanelState() = 0;
    virtual bool ActivePanelShowsBasket() = 0;
    // kViewLeft or kViewRight: which panel (and so which Basket view) is active.
    virtual std::uint32_t ActivePanelSide() = 0;
    // Whether the panel shows a folder in a list mode (Brief or Full).
    virtual bool ActivePanelInListMode() = 0;
    // The entry index under the cursor (in the panel's state, or in the Basket when it shows
    // the Basket); -1 on the parent row, a header row or an empty list.
    virtual int CursorEntryIndex() = 0;
    virtual TBasket& Basket() = 0;
};

// Check flags of BeginChosenFiles.
inline constexpr std::uint32_t kCheckNothing = 0x1;
inline constexpr std::uint32_t kCheckFilesNeeded = 0x2;
inline constexpr std::uint32_t kCheckFoldersNeeded = 0x4;
inline constexpr std::uint32_t kCheckSomethingChosen = 0x8;

// Copy modes of NextChosenFile (records are copies either way).
inline constexpr int kNextPlain = 1;
inline constexpr int kNextCopy = 2;

struct BeginResult {
    bool ok = false;
    int refusalTextId = 0;   // 39, 24 or 23 when refused for the choice; 0 without an active panel
};

class TChosenWalk : public ChosenFileSource {
public:
    explicit TChosenWalk(ChosenWalkHost& host) : host_(host) {}
    ~TChosenWalk() override;

    BeginResult BeginChosenFiles(std::uint32_t checkFlags);
    // The next chosen entry, false when none is left.
    bool NextChosenFile(int mode, TChosenFile& out);
    void RewindChosenFiles();
    // Applies a result to the entry last returned, if it is still chosen.
    void ReportFileResult(const TFileResult& result);
    void EndChosenFiles();

    bool Active() const { return source_ != nullptr; }
    // Where the entry last returned stands in the source: node and display position (0, 0
    // before the first and after the last).
    int CurrentNode() const { return atEntry() ? node_ : 0; }
    int CurrentPosition() const { return atEntry() ? position_ : 0; }
    TstateOfBrowser* Source() const { return source_; }
    bool SourceIsBasket() const { return sourceIsBasket_; }
    // The folder the active panel showed in a list mode, else empty (completes relative targets).
    const std::string& SourceFolder() const { return sourceFolder_; }
    // Whether Begin chose the cursor entry itself; a cancelled operation undoes that.
    bool ChoseCursorEntry() const { return implicitEntry_ >= 0; }
    void UndoImplicitChoice();

    // ChosenFileSource, for the workers.
    bool next(TChosenFile& out) override { return NextChosenFile(kNextCopy, out); }
    void report(const TFileResult& result) override { ReportFileResult(result); }
    void rewind() override { RewindChosenFiles(); }

private:
    bool atEntry() const { return source_ != nullptr && node_ >= 1 && node_ <= source_->NodeCount; }

    ChosenWalkHost& host_;
    TstateOfBrowser* source_ = nullptr;
    bool sourceIsBasket_ = false;
    std::string sourceFolder_;
    int node_ = 0;
    int position_ = 0;
    int implicitEntry_ = -1;
    bool removalReported_ = false;
    bool nameReported_ = false;
};

}  // namespace vrx::panels
