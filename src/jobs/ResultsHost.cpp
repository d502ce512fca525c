#include "jobs/ResultsHost.h"

namespace vrx::jobs {

bool TResultsHost::OnGetNextFile(TChosenFile& item)
{
    if (!source_.next(item)) return false;
    model_.AddFileRow(item.path());
    waiting_.push_back({item, model_.DataRowCount()});
    return true;
}

void TResultsHost::OnFileResult(int status, int extra, std::int32_t count, std::int64_t sizeBefore,
                                std::int64_t sizeAfter)
{
    Waiting file;
    if (!waiting_.empty()) {
        file = std::move(waiting_.front());
        waiting_.pop_front();
    }
    if (file.row > 0) model_.ShowFileResultAt(file.row, status, extra, count, sizeBefore, sizeAfter);
    else model_.ShowFileResult(status, extra, count, sizeBefore, sizeAfter);
    if (OnOutcome) OnOutcome(TFileOutcome{file.file, status, extra, count, sizeBefore, sizeAfter});
}

void TResultsHost::OnFileSkipped()
{
    if (!waiting_.empty()) waiting_.pop_front();
}

}  // namespace vrx::jobs
