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
    out.overallPercent = byteMode_ ? percent(static_cast<long double>(out.bytesDone), static_cast<long double>(out.bytesToDo))
                                   : percent(static_cast<long double>(out.countDone), static_cast<long double>(out.countToDo));
    {
        const std::lock_guard lock(linesLock_);
        out.sourcePath = source_;
        out.targetPath = target_;
    }
    return out;
}

}  // namespace vrx::fileops
