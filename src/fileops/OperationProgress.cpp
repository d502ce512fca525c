#include "fileops/OperationProgress.h"

#include <algorithm>

namespace vrx::fileops {

void OperationProgress::setLines(const std::string& source, const std::string& target)
{
    const std::lock_guard lock(linesLock_);
    source_ = source;
    target_ = target;
}

ProgressSnapshot OperationProgress::snapshot() const
{
    ProgressSnapshot out;
    out.countDone = countDone_;
    out.countToDo = countToDo_;
    out.bytesDone = bytesDone_;
    out.bytesToDo = bytesToDo_;
    out.filePercent = filePercent_;
    out.finished = finished_;
    auto percent = [](long double done, long double total) {
        if (total <= 0) return 100;
        return static_cast<int>(std::clamp(done * 100 / total, 0.0L, 100.0L));
    };
    // Each entry also costs as much as copying kEntryCost bytes (opening, creating, times), so a
    // run of many small files moves the bar too.
    const long double perEntry = byteMode_ ? kEntryCost : 1.0L;
    const long double bytes = byteMode_ ? 1.0L : 0.0L;
    out.overallPercent = percent(bytes * static_cast<long double>(out.bytesDone) + perEntry * static_cast<long double>(out.countDone),
                                 bytes * static_cast<long double>(out.bytesToDo) + perEntry * static_cast<long double>(out.countToDo));
    {
        const std::lock_guard lock(linesLock_);
        out.sourcePath = source_;
        out.targetPath = target_;
    }
    return out;
}

}  // namespace vrx::fileops
