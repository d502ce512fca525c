#pragma once
// What the file-processing subcommands (replace, batch) share: the files named on the command
// line (folders walked with -r, filtered by --mask), the line or JSON object printed for each
// file, the totals, the progress bar, and the exit status of a run.

#include "cli/CliSupport.h"
#include "core/ChosenFile.h"
#include "jobs/ResultsHost.h"
#include "results/ResultsModel.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vrx::cli {

struct TWalkOptions {
    bool Recursive = false;
    std::string Masks;   // ";"-separated; only files found in walked folders are filtered
};

struct TFileList {
    std::vector<TChosenFile> Files;
    std::vector<std::int64_t> Sizes;   // each file's size when listed (0 when unknown)
    std::int64_t TotalBytes = 0;
    std::vector<std::string> Problems;   // folders that could not be read (the run goes on)
};

// Builds the list in the order given, each folder's entries sorted by name; links to folders
// are not followed. A path that does not exist is kept (it reports "not found"). False with a
// message for a folder given without -r.
bool CollectFiles(const std::vector<std::string>& paths, const TWalkOptions& options, TFileList& list,
                  std::string& error);

// Hands out the collected files in order and keeps what was reported for each.
class TFileListSource : public ChosenFileSource {
public:
    explicit TFileListSource(std::vector<TChosenFile> files) : files_(std::move(files)) {}
    bool next(TChosenFile& out) override;
    void report(const TFileResult& result) override;
    void rewind() override { index_ = 0; }
    const std::vector<TFileResult>& reports() const { return reports_; }

private:
    std::vector<TChosenFile> files_;
    std::vector<TFileResult> reports_;
    size_t index_ = 0;
};

// The status word of a result ("successful", "failed_5", ...).
std::string StatusText(int status, int extra);
// True for every outcome but successful and unchanged: such a run exits with 1.
bool OutcomeFailed(int status);

// status TAB count TAB size before TAB size after TAB path ("-" for a size not known), and on a
// failed line TAB the reason when one is known.
std::string FileLine(const jobs::TFileOutcome& outcome);
// {"path":..,"status":..,"code":..,"detail":..,"count":..,"size_before":..,"size_after":..,
//  "reason":"..","errno":N} (reason empty and errno 0 when none is known)
std::string FileJson(const jobs::TFileOutcome& outcome);
std::string TotalsLine(const results::TResultsModel& model, std::int64_t count);
std::string TotalsJson(const results::TResultsModel& model, std::int64_t count);

struct TPrintOptions {
    bool Json = false;
    bool Quiet = false;   // no per-file output and no progress bar, only the totals
    // A preview with a diff: the diff alone goes to standard output (for patch), the lines and
    // totals to standard error, and documents (which have no diff) say so on their line.
    bool LinesToStandardError = false;
    bool MarkDocuments = false;
};

// Prints outcomes as they come (from any thread) and draws the progress bar between them.
class TRunPrinter {
public:
    explicit TRunPrinter(TPrintOptions options);
    void Outcome(const jobs::TFileOutcome& outcome);
    void Progress(std::int64_t done, std::int64_t total, const std::string& label);
    void Totals(const results::TResultsModel& model);
    // Text for standard output as it is (a preview's diff), between the lines and the bar.
    void Text(const std::string& text);
    std::int64_t Count() const { return count_; }
    bool AnyFailed() const { return anyFailed_; }

private:
    TPrintOptions options_;
    std::mutex mutex_;
    ProgressBar bar_;
    std::int64_t count_ = 0;
    bool anyFailed_ = false;
};

}  // namespace vrx::cli
