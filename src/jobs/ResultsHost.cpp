#include "jobs/ResultsHost.h"

namespace vrx::jobs {

bool TResultsHost::OnGetNextFile(TChosenFile& item)
{
    if (!source_.next(item)) return false;
    current_ = item;
    model_.AddFileRow(item.path());
    return true;
}

void TResultsHost::OnFileResult(int status, int extra, std::int64_t count, std::int64_t sizeBefore,
                                std::int64_t sizeAfter)
{
    model_.ShowFileResult(status, extra, count, sizeBefore, sizeAfter);
    if (OnOutcome) OnOutcome(TFileOutcome{current_, status, extra, count, sizeBefore, sizeAfter});
}

}  // namespace vrx::jobs
