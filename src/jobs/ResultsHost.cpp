/*
 * Ties each outcome to its file's row in the results: handing out a file adds a row and queues the
 * file with that row's number, and each result or skip takes the front entry, so outcomes must
 * come in hand-out order.
 */
#include "jobs/ResultsHost.h"

namespace vrx::jobs {

bool TResultsHost::OnGetNextFile(TChosenFile& item)
{
    if (!source_.next(item)) return false;
    model_.AddFileRow(item.path());
    waiting_.push_back({item, model_.DataRowCount()});
    return true;
}

void TResultsHost::OnFileResult(const TFileReport& report)
{
    Waiting file;
    if (!waiting_.empty()) {
        file = std::move(waiting_.front());
        waiting_.pop_front();
    }
    const std::string reason = report.Reason.Describe();
    // Row 0 means no file was waiting; the model then gets the result without a row number.
    if (file.row > 0)
        model_.ShowFileResultAt(file.row, report.Status, report.Extra, report.Count, report.SizeBefore,
                                report.SizeAfter, reason);
    else
        model_.ShowFileResult(report.Status, report.Extra, report.Count, report.SizeBefore, report.SizeAfter, reason);
    if (OnOutcome) {
        TFileOutcome outcome;
        static_cast<TFileReport&>(outcome) = report;
        outcome.File = file.file;
        OnOutcome(outcome);
    }
}

void TResultsHost::OnFileSkipped()
{
    if (!waiting_.empty()) waiting_.pop_front();
}

}  // namespace vrx::jobs
