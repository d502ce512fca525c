#include "jobs/ResultsHost.h"

namespace vrx::jobs {

bool TResultsHost::OnGetNextFile(TChosenFile& item)
{
    if (!source_.next(item)) return false;
    current_ = item;
    model_.AddFileRow(item.path());
    return true;
}

void TResultsHost::OnFileResult(const TFileReport& report)
{
    model_.ShowFileResult(report.Status, report.Extra, report.Count, report.SizeBefore, report.SizeAfter,
                          report.Reason.Describe());
    if (OnOutcome) {
        TFileOutcome outcome;
        static_cast<TFileReport&>(outcome) = report;
        outcome.File = current_;
        OnOutcome(outcome);
    }
}

}  // namespace vrx::jobs
