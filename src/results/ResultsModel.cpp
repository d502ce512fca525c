/*
 * Keeps the results of a replace or rename run as two text tables, one row per file and a block of
 * totals, and turns them into an HTML page. SetResultsMode() fixes the columns and clears
 * everything, so it comes before the rows of a run. Rows are then appended and filled in with a
 * status, and the totals are recomputed after each result. The status is the last cell of a row,
 * and a marker byte at its end drives both the filter and the report colours. reasons_ runs
 * parallel to info_, header included, so both must grow and shrink together.
 */
#include "results/ResultsModel.h"

#include "core/DisplayTexts.h"
#include "engines/ResultCodes.h"
#include "platform/Files.h"
#include "platform/SystemCalls.h"

namespace vrx::results {

using namespace engines;

// One pass over the input, so the "&" of an inserted entity is not escaped again: "a<b" becomes
// "a&lt;b". Quotes are covered because a reason is also written inside a title attribute.
std::string HtmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

TResultsModel::TResultsModel(TTextLookup texts) : texts_(std::move(texts))
{
    // Must come before SetResultsMode(), which looks up the column titles.
    if (!texts_) texts_ = EnglishText;
    SetResultsMode(kReplaceRun);
}

// Any value other than kRenameRun selects the replace layout. File rows have six columns there and
// two in a rename run; the totals have five and two.
void TResultsModel::SetResultsMode(int mode)
{
    mode_ = mode == kRenameRun ? kRenameRun : kReplaceRun;
    AllCount = UnchangedCount = SuccessCount = FailedCount = 0;
    AllSizeBefore = AllSizeAfter = SuccessSizeBefore = SuccessSizeAfter = FailedSize = 0;
    snapshot_.clear();
    haveSnapshot_ = false;
    runFinished_ = aborted_ = false;
    comment_.clear();

    const std::string name = text(84, "Name"), before = text(140, "Size before"), after = text(141, "Size after"),
                      changed = text(142, "Changed size"), status = text(144, "Status");
    // One empty reason for the header row, so that reasons_[i] belongs to info_[i].
    reasons_.assign(1, {});
    snapshotReasons_.clear();
    if (mode_ == kReplaceRun) {
        info_ = {TRow{name, before, after, changed, text(143, "Amount"), status}};
        status_ = {TRow{"", text(139, "Number of files"), before, after, changed}};
    } else {
        info_ = {TRow{name, status}};
        status_ = {TRow{"", text(139, "Number of files")}};
    }
    const size_t columns = status_[0].size();
    // updateTotals() addresses these rows by number: 1 all files, 2 unchanged, 3 successful, 4
    // failed. A change of order here has to be made there too.
    for (const auto& [id, label] : {std::pair{135, "All files"}, std::pair{136, "All unchanged"},
                                    std::pair{137, "All successful"}, std::pair{138, "All failed"}}) {
        TRow row(columns);
        row[0] = text(id, label);
        status_.push_back(std::move(row));
    }
    // updateTotals() leaves these three cells alone, so failed files show a count but no sizes.
    if (mode_ == kReplaceRun) status_[4][2] = status_[4][3] = status_[4][4] = "---";
}

// The new row takes its width from the header, and its status cell stays empty until a result
// arrives.
void TResultsModel::appendRow(const std::string& firstCell)
{
    TRow row(info_[0].size());
    row[0] = firstCell;
    info_.push_back(std::move(row));
    reasons_.emplace_back();
    comment_ = firstCell;
}

void TResultsModel::AddFileRow(const std::string& path) { appendRow(path); }

void TResultsModel::ShowRenameLine(const std::string& line) { appendRow(line); }

// Sizes of unchanged files are not summed but derived. With 1000 bytes before in total, 600 of
// them successful and 100 failed, 300 are unchanged. If the successful files shrink to 550, the
// total after is 950, and 950 - 550 - 100 gives 300 again.
void TResultsModel::updateTotals()
{
    status_[1][1] = std::to_string(AllCount);
    status_[2][1] = std::to_string(UnchangedCount);
    status_[3][1] = std::to_string(SuccessCount);
    status_[4][1] = std::to_string(FailedCount);
    // Rename totals have two columns, so the size cells below do not exist in that mode.
    if (mode_ != kReplaceRun) return;
    status_[1][2] = FormatFileSize(AllSizeBefore);
    status_[1][3] = FormatFileSize(AllSizeAfter);
    status_[1][4] = FormatFileSize(AllSizeAfter - AllSizeBefore);
    status_[2][2] = FormatFileSize(AllSizeBefore - SuccessSizeBefore - FailedSize);
    status_[2][3] = FormatFileSize(AllSizeAfter - SuccessSizeAfter - FailedSize);
    status_[2][4] = "0";
    status_[3][2] = FormatFileSize(SuccessSizeBefore);
    status_[3][3] = FormatFileSize(SuccessSizeAfter);
    status_[3][4] = FormatFileSize(SuccessSizeAfter - SuccessSizeBefore);
}

const std::string& TResultsModel::RowReason(size_t row) const
{
    // Static, so the returned reference stays valid for a row out of range.
    static const std::string none;
    return row < reasons_.size() ? reasons_[row] : none;
}

// Fills the newest row. With nothing but the header present a blank row is added first, since row
// 0 must not be overwritten.
void TResultsModel::ShowFileResult(int status, int stage, std::int64_t count, std::int64_t sizeBefore,
                                   std::int64_t sizeAfter, const std::string& reason)
{
    if (info_.size() < 2) appendRow("");
    ShowFileResultAt(info_.size() - 1, status, stage, count, sizeBefore, sizeAfter, reason);
}

// Needs the replace layout, as it writes cells 1 to 5. Call it once per row: a repeated call
// replaces the cells but counts the file again.
void TResultsModel::ShowFileResultAt(size_t at, int status, int stage, std::int64_t count, std::int64_t sizeBefore,
                                     std::int64_t sizeAfter, const std::string& reason)
{
    // Row 0 is the header. A bad index returns before any counter changes.
    if (at == 0 || at >= info_.size()) return;
    TRow& row = info_[at];
    if (at < reasons_.size()) reasons_[at] = reason;
    ++AllCount;
    if (status == kResultFailed || status == kResultNotFound) {
        row[1] = row[2] = row[3] = row[4] = "?";
        ++FailedCount;
        // A failed file keeps its content: it still counts in the size of all files.
        if (status == kResultFailed && sizeBefore > 0) {
            // Added to both sides, so a failed file of 500 bytes leaves the changed size as it
            // was. A file not found adds to the counts but to no size.
            AllSizeBefore += sizeBefore;
            AllSizeAfter += sizeBefore;
            FailedSize += sizeBefore;
        }
    } else {
        AllSizeBefore += sizeBefore;
        AllSizeAfter += sizeAfter;
        row[1] = FormatFileSize(sizeBefore);
        row[2] = FormatFileSize(sizeAfter);
        row[3] = FormatFileSize(sizeAfter - sizeBefore);
        row[4] = FormatFileSize(count);
        if (status == kResultSuccessful) {
            ++SuccessCount;
            SuccessSizeBefore += sizeBefore;
            SuccessSizeAfter += sizeAfter;
        } else {
            // Any status other than successful, failed or not found lands here.
            ++UnchangedCount;
        }
    }
    updateTotals();
    row[5] = ReplaceStatusCell(status, stage, texts_);
}

void TResultsModel::ShowRenameStatus(int status)
{
    if (info_.size() < 2) appendRow("");
    ++AllCount;
    // A status outside these four raises AllCount alone.
    if (status == kResultFailed || status == kResultNotFound) ++FailedCount;
    else if (status == kResultSuccessful) ++SuccessCount;
    else if (status == kResultUnchanged) ++UnchangedCount;
    updateTotals();
    info_.back().back() = RenameStatusCell(status, texts_);
}

void TResultsModel::RunEnded(int finalState)
{
    runFinished_ = true;
    aborted_ = finalState == 1 || finalState == 3;   // stopped, or ended by a failure
    comment_ = aborted_ ? text(152, "Operation aborted!") : text(14, "Operation completed!");
}

// Rebuilds the shown table from a snapshot of the full one; the totals are not touched.
void TResultsModel::ApplyResultFilter(TResultFilter filter)
{
    if (!haveSnapshot_) {
        // Taken at the first filter after a mode reset, so changing from Failed back to All brings
        // the hidden rows back. Rows added later are not in it, so the results should be complete
        // by then.
        snapshot_.assign(info_.begin() + 1, info_.end());
        snapshotReasons_.assign(reasons_.begin() + 1, reasons_.end());
        haveSnapshot_ = true;
    }
    info_.resize(1);
    reasons_.resize(1);
    for (size_t i = 0; i < snapshot_.size(); ++i) {
        const TRow& row = snapshot_[i];
        const std::string& cell = row.back();
        // A row that got no result is left out, even under All.
        if (cell.empty()) continue;
        const TCellMarker marker = MarkerOf(cell);
        const bool keep = filter == TResultFilter::All ||
                          (filter == TResultFilter::Successful && marker == TCellMarker::Successful) ||
                          (filter == TResultFilter::Unchanged && marker == TCellMarker::None) ||
                          (filter == TResultFilter::Failed && marker == TCellMarker::Failed);
        if (keep) {
            info_.push_back(row);
            reasons_.push_back(snapshotReasons_[i]);
        }
    }
    // With no match, one blank row stays below the header.
    if (info_.size() == 1) {
        info_.emplace_back(info_[0].size());
        reasons_.emplace_back();
    }
}

std::string TResultsModel::HtmlReport() const
{
    std::string html;
    const auto line = [&html](std::string_view text) {
        html += text;
        html += "\r\n";
    };
    line("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">");
    line("<html>");
    line("<body>");
    line("<center><h2>Vornix/ Search and Replace operation</h2></center>");
    line("<h3>Total information</h3>");
    line("<table border=\"1\">");
    for (const TRow& row : status_) {
        html += "<tr>";
        // Five cells per row whatever the mode; a rename row has two and gets three empty ones.
        for (size_t c = 0; c < 5; ++c) html += "<td>" + HtmlEscape(c < row.size() ? row[c] : "") + "</td>";
        line("</tr>");
    }
    line("</table>");
    line("<h3>Results</h3>");
    line("<table border=\"1\">");
    for (size_t r = 0; r < info_.size(); ++r) {
        const TRow& row = info_[r];
        html += "<tr>";
        for (size_t c = 0; c + 1 < row.size(); ++c) html += "<td>" + HtmlEscape(row[c]) + "</td>";
        const std::string& status = row.back();
        const std::string& reason = RowReason(r);
        // The reason becomes the tooltip of the status cell.
        html += reason.empty() ? "<td>" : "<td title=\"" + HtmlEscape(reason) + "\">";
        if (!status.empty()) {
            // A last byte below 5 is a marker; anything else, such as the header's title, is plain
            // text. The cast keeps UTF-8 bytes from 0x80 up from comparing as negative.
            if (static_cast<unsigned char>(status.back()) >= 5) {
                html += HtmlEscape(status);
            } else {
                html += "<font";
                if (status.back() == kMarkerFailed) html += " color=#FF0000";
                if (status.back() == kMarkerSuccessful) html += " color=#00C800";
                html += ">" + HtmlEscape(TextOf(status)) + "</font>";
            }
        }
        line("</td></tr>");
    }
    line("</table>");
    line("</body>");
    line("</html>");
    return html;
}

bool TResultsModel::WriteHtmlReport(const std::string& fileName) const
{
    const std::string html = HtmlReport();
    // A link to a report stays a link; the page replaces its target.
    os::TemporarySibling temp(os::resolveLinks(fileName), 0666);
    if (!temp.valid()) return false;
    if (!os::writeAll(temp.fd(), html.data(), html.size())) return false;
    // Reached once the whole page is written; a failed write returns before the report is
    // replaced.
    return temp.commit();
}

}  // namespace vrx::results
