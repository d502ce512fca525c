#pragma once
// A replace worker's host that takes the files from a chosen-file source, reports each outcome
// back to it and fills a results model, as the results window does. The command line uses it
// directly; the program runs its calls on the user-interface thread.

#include "core/ChosenFile.h"
#include "jobs/ReplacerHost.h"
#include "results/ResultsModel.h"

#include <deque>
#include <functional>

namespace vrx::jobs {

struct TFileOutcome : TFileReport {
    TChosenFile File;
};

class TResultsHost : public TReplacerHost {
public:
    TResultsHost(ChosenFileSource& source, results::TResultsModel& model) : source_(source), model_(model) {}

    // Called after each file's result has reached the model.
    std::function<void(const TFileOutcome&)> OnOutcome;

    bool OnGetNextFile(TChosenFile& item) override;
    void OnFileStatus(const TFileResult& report) override { source_.report(report); }
    void OnFileResult(const TFileReport& report) override;
    void OnRunEnded(int finalState) override { model_.RunEnded(finalState); }
    // Whether outcomes may come late (see TReplacerHost); only for a source that takes its
    // reports in the order it handed the files out, not one that marks the file last returned.
    bool LateResults = false;
    bool TakesResultsLater() const override { return LateResults; }
    void OnFileSkipped() override;

private:
    struct Waiting {
        TChosenFile file;
        size_t row = 0;
    };
    ChosenFileSource& source_;
    results::TResultsModel& model_;
    std::deque<Waiting> waiting_;   // handed out, outcome still to come
};

}  // namespace vrx::jobs
