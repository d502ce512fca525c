#pragma once
// A replace worker's host that takes the files from a chosen-file source, reports each outcome
// back to it and fills a results model, as the results window does. The command line uses it
// directly; the program runs its calls on the user-interface thread.

#include "core/ChosenFile.h"
#include "jobs/ReplacerHost.h"
#include "results/ResultsModel.h"

#include <functional>

namespace vrx::jobs {

struct TFileOutcome {
    TChosenFile File;
    int Status = 0;
    int Extra = 0;
    std::int64_t Count = 0;
    std::int64_t SizeBefore = 0;
    std::int64_t SizeAfter = 0;
};

class TResultsHost : public TReplacerHost {
public:
    TResultsHost(ChosenFileSource& source, results::TResultsModel& model) : source_(source), model_(model) {}

    // Called after each file's result has reached the model.
    std::function<void(const TFileOutcome&)> OnOutcome;

    bool OnGetNextFile(TChosenFile& item) override;
    void OnFileStatus(const TFileResult& report) override { source_.report(report); }
    void OnFileResult(int status, int extra, std::int64_t count, std::int64_t sizeBefore,
                      std::int64_t sizeAfter) override;
    void OnRunEnded(int finalState) override { model_.RunEnded(finalState); }

private:
    ChosenFileSource& source_;
    results::TResultsModel& model_;
    TChosenFile current_;
};

}  // namespace vrx::jobs
