#pragma once
// The results of one replace or rename run as its results window shows them: one row per file
// (the grid's row 0 holds the column headers), the totals grid, the counters and sums behind
// it, the filters usable once the run has ended, and the HTML report. Qt-free: the window draws
// these cells; the command line prints them.

#include "results/StatusCell.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vrx::results {

inline constexpr int kReplaceRun = 2;
inline constexpr int kRenameRun = 4;

enum class TResultFilter { All = 0, Successful = 1, Unchanged = 2, Failed = 3 };

using TRow = std::vector<std::string>;

class TResultsModel {
public:
    explicit TResultsModel(TTextLookup texts = EnglishText);

    // Lays out both grids for a run (kReplaceRun: six columns, kRenameRun: two) and resets the
    // counters and sums.
    void SetResultsMode(int mode);
    int ResultsMode() const { return mode_; }

    // The next file of a replace run: its path becomes a new row.
    void AddFileRow(const std::string& path);
    // The outcome of the file in the last row, and the totals; reason: why it failed (may be empty).
    void ShowFileResult(int status, int stage, std::int64_t count, std::int64_t sizeBefore, std::int64_t sizeAfter,
                        const std::string& reason = {});
    // The same for an earlier row (1 = the first file's), when outcomes come late.
    void ShowFileResultAt(size_t row, int status, int stage, std::int64_t count, std::int64_t sizeBefore,
                          std::int64_t sizeAfter, const std::string& reason = {});
    // A rename run's line and the status of its last row.
    void ShowRenameLine(const std::string& line);
    void ShowRenameStatus(int status);
    // The worker has ended (finalState 1: stopped by the user, 3: ended by a failure).
    void RunEnded(int finalState);

    bool RunFinished() const { return runFinished_; }
    // The one-line comment under the grids: the current file, then the final message.
    const std::string& Comment() const { return comment_; }
    bool Aborted() const { return aborted_; }

    // Rows shown, row 0 being the headers; each has the run's column count.
    const std::vector<TRow>& Rows() const { return info_; }
    size_t DataRowCount() const { return info_.size() - 1; }
    // Why the file of a row (an index into Rows()) failed; empty when nothing was said.
    const std::string& RowReason(size_t row) const;
    // The totals grid: five rows (headers, "All files", "All unchanged", "All successful",
    // "All failed"), five columns in a replace run and two in a rename run.
    const std::vector<TRow>& Totals() const { return status_; }

    // Shows only the rows of one kind (after the run). The first use keeps a copy of every row;
    // every later one filters that copy. Rows without status never come back.
    void ApplyResultFilter(TResultFilter filter);

    // Writes the report, every cell HTML-escaped, through a temporary sibling that replaces
    // fileName only when it is complete. False when it cannot be written.
    bool WriteHtmlReport(const std::string& fileName) const;
    // The report's text (CR LF line ends).
    std::string HtmlReport() const;

    std::int32_t AllCount = 0, UnchangedCount = 0, SuccessCount = 0, FailedCount = 0;
    std::int64_t AllSizeBefore = 0, AllSizeAfter = 0, SuccessSizeBefore = 0, SuccessSizeAfter = 0;
    std::int64_t FailedSize = 0;   // failed files keep their content: one size before and after

private:
    std::string text(int id, std::string_view english) const { return texts_(id, english); }
    void appendRow(const std::string& firstCell);
    void updateTotals();

    TTextLookup texts_;
    int mode_ = kReplaceRun;
    std::vector<TRow> info_;
    std::vector<std::string> reasons_;   // one per row of info_
    std::vector<TRow> status_;
    std::vector<TRow> snapshot_;
    std::vector<std::string> snapshotReasons_;
    bool haveSnapshot_ = false;
    bool runFinished_ = false;
    bool aborted_ = false;
    std::string comment_;
};

// Text made safe for an HTML page: & < > " ' as character references.
std::string HtmlEscape(std::string_view text);

}  // namespace vrx::results
