#pragma once
// The chosen-entries search over the panel model's chosen-file walk. The program's Finder
// window hands one of these to TFinder (wrapping begin and end so that they run on its own
// thread); next, report, rewind and the copy of an entry are safe from the worker, since the
// walk and AddCopiedEntry take the states' guards themselves.

#include "finder/FinderHost.h"
#include "panels/ChosenWalk.h"

#include <string>
#include <unordered_map>

namespace vrx::finder {

class PanelChosenWalk : public FinderChosenWalk {
public:
    explicit PanelChosenWalk(panels::TChosenWalk& walk) : walk_(walk) {}

    bool begin() override;
    bool next(TChosenFile& out) override;
    void report(const TFileResult& result) override { walk_.ReportFileResult(result); }
    void rewind() override { walk_.RewindChosenFiles(); }
    void end() override { walk_.EndChosenFiles(); }
    void copyCurrentEntry(panels::TstateOfBrowser& results, int node, bool keepSorted) override;

private:
    // Where the entry last returned stands in the source: (node, display position).
    bool locate(int& node, int& position);

    panels::TChosenWalk& walk_;
    TChosenFile last_;
    // Per source node: folder + NUL + name -> display position, built on first use.
    std::unordered_map<int, std::unordered_map<std::string, int>> places_;
};

}  // namespace vrx::finder
