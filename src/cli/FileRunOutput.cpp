/*
 * Turns path arguments into an ordered file list, and the outcomes of a run into lines of text or
 * JSON. CollectFiles fills names, sizes and the byte total in step, and TFileListSource hands the
 * files out one by one. TRunPrinter guards its bar, its count and its output with one mutex,
 * because outcomes and progress may come from different threads, and it clears the bar before
 * printing. Outcome adds up the replacements that Totals prints, so Totals belongs after the last
 * outcome.
 */
#include "cli/FileRunOutput.h"

#include "core/Masks.h"
#include "engines/ResultCodes.h"
#include "jobs/DocumentEngines.h"
#include "platform/FileInfo.h"
#include "platform/FolderReader.h"
#include "results/StatusCell.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

namespace vrx::cli {

namespace {

// A null info leaves the attributes at their default; the file is still listed.
TChosenFile chosenFile(const std::string& folder, const std::string& name, const os::FileInfo* info)
{
    TChosenFile file;
    file.folder = folder;
    file.name = name;
    if (info != nullptr) file.attributes = info->attributes;
    return file;
}

// Lists a folder's own files first and then goes down into its subfolders: with "b.txt", "c.txt"
// and a folder "a", the files of "a" come last. Trouble is added to Problems and never stops the
// walk.
void walk(const std::string& folder, const TPartFilterList& masks, TFileList& list)
{
    os::FolderReader reader(folder);
    if (!reader.isOpen()) {
        list.Problems.push_back("cannot read folder " + folder + ": " + std::strerror(reader.openError()));
        return;
    }
    std::vector<std::string> names;
    while (auto entry = reader.next()) names.push_back(entry->name);
    // The names read before the error are still used; the recorded problem makes the run end with
    // a failure status.
    if (reader.readError() != 0)
        list.Problems.push_back("cannot read all of folder " + folder + ": " + std::strerror(reader.readError()));
    // Folder entries come in no fixed order, so sorting makes runs repeatable. The comparison is
    // by bytes, which puts "B" before "a".
    std::sort(names.begin(), names.end());
    std::vector<std::string> subfolders;
    for (const std::string& name : names) {
        const std::string path = os::joinPath(folder, name);
        const auto info = os::fileInfo(path);
        if (!info) {
            // Gone meanwhile is fine; a path too long to use (or refused) must not vanish unseen.
            if (errno != ENOENT) list.Problems.push_back("cannot reach " + path + ": " + std::strerror(errno));
            continue;
        }
        if (info->isDirectory()) {
            // A link to a folder is not entered, so a link back to a parent cannot make the walk
            // endless.
            if (!info->isLink) subfolders.push_back(path);
            continue;
        }
        // Pipes, sockets and devices are left out, as are links whose target is missing.
        if (!S_ISREG(info->mode) || info->danglingLink) continue;
        // Masks look at the file name alone and come after the folder test, so subfolders are
        // entered whatever their names.
        if (!MatchPartFilterList(name, masks, true)) continue;
        // Files and Sizes must grow together: TRunProgress takes the size at an index to belong to
        // the file at that index.
        list.Files.push_back(chosenFile(folder, name, &*info));
        list.Sizes.push_back(info->size);
        list.TotalBytes += info->size;
    }
    for (const std::string& sub : subfolders) walk(sub, masks, list);
}

// A failed file is untouched: whatever the engine counted before it failed was not replaced.
std::int64_t countOf(const jobs::TFileOutcome& o)
{
    return (o.Status == engines::kResultFailed || o.Status == engines::kResultNotFound) ? 0 : o.Count;
}

// A negative size means there is none to show: "-" in a text line, null in JSON, so it cannot be
// mistaken for an empty file's 0.
std::string sizeText(std::int64_t size) { return size < 0 ? "-" : std::to_string(size); }
std::string sizeJson(std::int64_t size) { return size < 0 ? "null" : std::to_string(size); }

}  // namespace

// Fails only on a folder given without the recursive option, and the list may by then hold the
// paths before it. Files keep the order of the arguments, and a path given twice is listed twice.
bool CollectFiles(const std::vector<std::string>& paths, const TWalkOptions& options, TFileList& list,
                  std::string& error)
{
    const TPartFilterList masks = MakePartFilterList(options.Masks);
    // Each path is copied because its trailing slashes are cut off: "src//" becomes "src", while
    // "/" keeps its only character.
    for (std::string path : paths) {
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        const auto info = os::fileInfo(path);
        if (info && info->isDirectory()) {
            if (!options.Recursive) {
                error = path + " is a folder (use -r to walk it)";
                return false;
            }
            walk(path, masks, list);
            continue;
        }
        // A path that cannot be looked up stays in the list with size 0 instead of vanishing, and
        // masks are not applied to paths given directly.
        list.Files.push_back(chosenFile(os::parentFolder(path), std::string(os::baseName(path)), info ? &*info : nullptr));
        list.Sizes.push_back(info ? info->size : 0);
        list.TotalBytes += list.Sizes.back();
    }
    return true;
}

// Once the list is used up, out is left as it was.
bool TFileListSource::next(TChosenFile& out)
{
    if (index_ >= files_.size()) return false;
    out = files_[index_++];
    return true;
}

void TFileListSource::report(const TFileResult& result) { reports_.push_back(result); }

std::string StatusText(int status, int extra)
{
    return std::string(results::TextOf(results::ReplaceStatusCell(status, extra)));
}

// Everything but these two statuses is a failure, so a status added later counts as one until it
// is named here.
bool OutcomeFailed(int status) { return status != engines::kResultSuccessful && status != engines::kResultUnchanged; }

// Tab-separated fields: status, count, size before, size after, path, and a reason only for a
// failed file that has one. A file not found shows "-" as its size before, even if the outcome
// holds 0 there.
std::string FileLine(const jobs::TFileOutcome& o)
{
    const std::int64_t before = o.Status == engines::kResultNotFound ? -1 : o.SizeBefore;
    std::string line = StatusText(o.Status, o.Extra) + "\t" + std::to_string(countOf(o)) + "\t" + sizeText(before) +
                       "\t" + sizeText(o.SizeAfter) + "\t" + o.File.path();
    const std::string reason = o.Reason.Describe();
    if (OutcomeFailed(o.Status) && !reason.empty()) line += "\t" + reason;
    return line;
}

std::string FileJson(const jobs::TFileOutcome& o)
{
    const std::int64_t before = o.Status == engines::kResultNotFound ? -1 : o.SizeBefore;
    // The encoding key is left out when empty, while reason and errno are always written, also for
    // files that succeeded.
    return "{\"path\":" + jsonString(o.File.path()) + ",\"status\":" + jsonString(StatusText(o.Status, o.Extra)) +
           ",\"code\":" + std::to_string(o.Status) + ",\"detail\":" + std::to_string(o.Extra) +
           ",\"count\":" + std::to_string(countOf(o)) + ",\"size_before\":" + sizeJson(before) +
           ",\"size_after\":" + sizeJson(o.SizeAfter) +
           (o.Encoding.empty() ? std::string() : ",\"encoding\":" + jsonString(o.Encoding)) +
           ",\"reason\":" + jsonString(o.Reason.Describe()) + ",\"errno\":" + std::to_string(o.Reason.Errno) + "}";
}

// The count is passed in apart from the model because TRunPrinter sums it through countOf, which
// takes failed files as 0.
std::string TotalsLine(const results::TResultsModel& m, std::int64_t count)
{
    return "totals: " + std::to_string(m.AllCount) + " files, " + std::to_string(m.SuccessCount) + " successful, " +
           std::to_string(m.UnchangedCount) + " unchanged, " + std::to_string(m.FailedCount) + " failed, " +
           std::to_string(count) + " replacements, " + std::to_string(m.AllSizeBefore) + " -> " +
           std::to_string(m.AllSizeAfter) + " bytes";
}

std::string TotalsJson(const results::TResultsModel& m, std::int64_t count)
{
    return "{\"totals\":{\"files\":" + std::to_string(m.AllCount) + ",\"successful\":" +
           std::to_string(m.SuccessCount) + ",\"unchanged\":" + std::to_string(m.UnchangedCount) +
           ",\"failed\":" + std::to_string(m.FailedCount) + ",\"count\":" + std::to_string(count) +
           ",\"size_before\":" + std::to_string(m.AllSizeBefore) + ",\"size_after\":" +
           std::to_string(m.AllSizeAfter) + "}}";
}

TRunPrinter::TRunPrinter(TPrintOptions options) : options_(options), bar_(!options.Quiet) {}

void TRunPrinter::Outcome(const jobs::TFileOutcome& outcome)
{
    const std::lock_guard lock(mutex_);
    // The count and the failure mark are updated before the quiet return, since the totals and the
    // exit status need them even when no lines are printed.
    count_ += countOf(outcome);
    if (OutcomeFailed(outcome.Status)) anyFailed_ = true;
    if (options_.Quiet) return;
    bar_.clear();
    std::string line = options_.Json ? FileJson(outcome) : FileLine(outcome);
    // TDiffPrinter prints no diff for these files, so the mark shows why a changed one is missing
    // from the diff.
    if (options_.MarkDocuments && jobs::TDocumentKindLists().DocumentKind(outcome.File.name) != jobs::TDocumentKind::Plain) {
        // The last character is the closing brace, so the new key goes in just before it: {"a":1}
        // would become {"a":1,"document":true}.
        if (options_.Json) line.insert(line.size() - 1, ",\"document\":true");
        else line += "\t(document)";
    }
    (options_.LinesToStandardError ? std::cerr : std::cout) << line << '\n' << std::flush;
}

// Goes to standard output whatever LinesToStandardError says, which keeps diffs apart from the
// result lines.
void TRunPrinter::Text(const std::string& text)
{
    const std::lock_guard lock(mutex_);
    bar_.clear();
    std::cout << text << std::flush;
}

void TRunPrinter::Progress(std::int64_t done, std::int64_t total, const std::string& label)
{
    const std::lock_guard lock(mutex_);
    bar_.update(done, total, label);
}

// Quiet is not tested here: it silences the lines of single files, not the totals.
void TRunPrinter::Totals(const results::TResultsModel& model)
{
    const std::lock_guard lock(mutex_);
    bar_.clear();
    (options_.LinesToStandardError ? std::cerr : std::cout)
        << (options_.Json ? TotalsJson(model, count_) : TotalsLine(model, count_)) << '\n' << std::flush;
}

}  // namespace vrx::cli
