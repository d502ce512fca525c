#pragma once
// Chosen entries given as a list of paths (the command line, tests): each path becomes a
// TChosenFile of its folder and name.

#include "core/ChosenFile.h"

#include <string>
#include <vector>

namespace vrx::fileops {

class ChosenPathList : public ChosenFileSource {
public:
    explicit ChosenPathList(const std::vector<std::string>& paths);

    bool next(TChosenFile& out) override;
    void report(const TFileResult& result) override;
    void rewind() override { position_ = 0; }

    const std::vector<TChosenFile>& entries() const { return entries_; }
    // The results reported, by entry (flags 0 for an entry not reported).
    const std::vector<TFileResult>& results() const { return results_; }
    // The folder every entry shares, or empty when they come from several folders.
    std::string commonFolder() const;

private:
    std::vector<TChosenFile> entries_;
    std::vector<TFileResult> results_;
    std::size_t position_ = 0;
};

}  // namespace vrx::fileops
