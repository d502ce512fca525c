/*
 * Works out the changed lines of each previewed file and later replays the same list of files.
 * OnPreview compares original and copy through ChangedStretches and stores the outcome under the
 * original's path, where Changes looks it up; mutex_ guards that map between the worker and the
 * reading thread. TReplayedFiles serves its recorded list in any case and uses inStep_ only to
 * decide whether the live walk may still receive reports.
 */
#include "jobs/PreviewChanges.h"

#include "core/ReadToEnd.h"
#include "core/UnifiedDiff.h"
#include "engines/ResultCodes.h"
#include "platform/FileHandle.h"
#include "platform/Files.h"

namespace vrx::jobs {

namespace {

// The lines of text[begin, end) without their line ends (LF, CR LF).
void appendLines(std::string_view text, std::size_t begin, std::size_t end, std::vector<std::string>& lines)
{
    // "a\r\n\nb" gives "a", "" and "b". A last line without LF is kept, and an LF at the very end
    // adds no empty line.
    while (begin < end) {
        std::size_t stop = text.find('\n', begin);
        if (stop == std::string_view::npos || stop >= end) stop = end;
        std::size_t last = stop;
        if (last > begin && text[last - 1] == '\r') --last;
        lines.emplace_back(text.substr(begin, last - begin));
        begin = stop + 1;
    }
}

bool readWhole(const std::string& path, std::string& content)
{
    const os::FileHandle file = os::openForReading(path);
    return file && ReadToEnd(file.get(), content);
}

}  // namespace

std::vector<TChangedStretch> ChangedStretches(std::string_view oldText, std::string_view newText, bool& truncated)
{
    truncated = false;
    std::vector<TChangedStretch> stretches;
    std::size_t lines = 0;
    for (const TDiffChange& change : DiffLines(oldText, newText)) {
        const auto count = static_cast<std::size_t>(change.oldCount + change.newCount);
        // Tested before adding, so a stretch is kept whole or not at all: with 1990 lines kept, a
        // change of 4 old and 7 new lines would make 2001 and ends the list. A first change of
        // over 2000 lines leaves the list empty with truncated set.
        if (stretches.size() == TPreviewChanges::kMaxChanges || lines + count > 2 * TPreviewChanges::kMaxChanges) {
            truncated = true;
            break;
        }
        lines += count;
        TChangedStretch& s = stretches.emplace_back();
        s.oldLine = change.oldLine + 1;
        s.newLine = change.newLine + 1;
        appendLines(oldText, change.oldBegin, change.oldEnd, s.removed);
        appendLines(newText, change.newBegin, change.newEnd, s.added);
    }
    return stretches;
}

void TPreviewChanges::OnPreview(const std::string& original, const std::string& changed, TDocumentKind kind, int status)
{
    TFileChanges file;
    file.kind = kind;
    file.status = status;
    if (kind == TDocumentKind::Plain && status == engines::kResultSuccessful) {
        std::string before, after;
        if (readWhole(os::resolveLinks(original), before) && readWhole(changed, after))
            file.stretches = ChangedStretches(before, after, file.truncated);
        else
            file.unreadable = true;
    }
    // Locked only now, so reading and comparing the files does not hold up a caller of Changes.
    const std::lock_guard lock(mutex_);
    files_[original] = std::move(file);
}

std::optional<TFileChanges> TPreviewChanges::Changes(const std::string& original) const
{
    const std::lock_guard lock(mutex_);
    const auto found = files_.find(original);
    if (found == files_.end()) return std::nullopt;
    // Returns a copy, which stays valid when a later preview of the same path replaces the entry.
    return found->second;
}

TReplayedFiles::TReplayedFiles(std::vector<TChosenFile> files, ChosenFileSource& walk)
    : files_(std::move(files)), walk_(walk)
{
    // The walk may have been used up by the earlier run; both must start at their first file to be
    // compared.
    walk_.rewind();
}

bool TReplayedFiles::next(TChosenFile& out)
{
    if (position_ >= files_.size()) return false;
    out = files_[position_++];
    // Once the walk went another way it stays out of step: its reports would land on other files.
    TChosenFile live;
    if (inStep_) inStep_ = walk_.next(live) && live.path() == out.path();
    return true;
}

void TReplayedFiles::report(const TFileResult& result)
{
    if (inStep_) walk_.report(result);
}

void TReplayedFiles::rewind()
{
    position_ = 0;
    inStep_ = true;
    walk_.rewind();
}

}  // namespace vrx::jobs
