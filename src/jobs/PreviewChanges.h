#pragma once
// What a preview run would change, kept per file for a window to show: the changed lines of
// each plain file (the old ones and the new ones of each stretch), worked out on the worker's
// thread as each file's copy is made, and the files the run was handed, so the real run can be
// given exactly the same ones afterwards.

#include "core/ChosenFile.h"
#include "jobs/Preview.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vrx::jobs {

// One changed stretch: these old lines (from oldLine, 1-based) became these new ones.
struct TChangedStretch {
    std::int64_t oldLine = 0;
    std::int64_t newLine = 0;
    std::vector<std::string> removed;
    std::vector<std::string> added;
};

struct TFileChanges {
    TDocumentKind kind = TDocumentKind::Plain;
    int status = 0;
    std::vector<TChangedStretch> stretches;
    // More changes than were kept, or the files could not be read to compare them.
    bool truncated = false;
    bool unreadable = false;
};

class TPreviewChanges : public TPreviewObserver {
public:
    // A file keeps at most this many stretches, and no more lines than twice as many.
    static constexpr std::size_t kMaxChanges = 1000;

    void OnPreview(const std::string& original, const std::string& changed, TDocumentKind kind, int status) override;
    // What was found for a file (by the path the run was given); none when the run never
    // copied it (a folder, a failure before the copy).
    std::optional<TFileChanges> Changes(const std::string& original) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, TFileChanges> files_;
};

// The stretches of a change from old to new text, at most kMaxChanges of them and
// 2 * kMaxChanges lines; truncated says whether some were left out. Lines keep no line end.
std::vector<TChangedStretch> ChangedStretches(std::string_view oldText, std::string_view newText, bool& truncated);

// Hands out a list of files recorded from an earlier walk again, in order, while stepping the
// live walk beside it so the panel still gets each result; a file the walk no longer gives at
// the same place gets no panel report (its result still goes to the results).
class TReplayedFiles : public ChosenFileSource {
public:
    TReplayedFiles(std::vector<TChosenFile> files, ChosenFileSource& walk);
    bool next(TChosenFile& out) override;
    void report(const TFileResult& result) override;
    void rewind() override;

private:
    std::vector<TChosenFile> files_;
    ChosenFileSource& walk_;
    std::size_t position_ = 0;
    bool inStep_ = true;
};

}  // namespace vrx::jobs
