#pragma once
// Where the workers meet the office suite. One suite serves a whole run: OpenDocument files
// go to the Writer engine, the older Word, Excel and PowerPoint formats to the suite's
// engines of those kinds; every other document goes to the engines the caller already has.

#include "jobs/BatchReplacer.h"
#include "jobs/DocumentEngines.h"
#include "lobridge/OfficeSuite.h"

#include <memory>
#include <string>

namespace vrx::lobridge {

// The replace worker's engine factory with the suite's engines added; make one per run (the
// suite it starts ends with the run's engines).
jobs::TDocumentEngineFactory WithOfficeSuite(jobs::TDocumentEngineFactory inner = {},
                                             std::shared_ptr<OfficeSuite> suite = nullptr);

// True when a file of this name goes to the suite.
bool SuiteTakes(const std::string& fileName);

// The batch worker's document engines with the suite's added: files the suite takes go to
// it, the others to inner (when given; else they are "not supported"). One per run.
class TSuiteBatchEngines final : public batch::TBatchDocumentEngines {
public:
    // parameters (may be null) carry the Word options.
    TSuiteBatchEngines(const std::atomic<bool>* stop, bool createBackup, batch::TBatchDocumentEngines* inner = nullptr,
                       const TUserParameters* parameters = nullptr, std::shared_ptr<OfficeSuite> suite = nullptr);
    ~TSuiteBatchEngines() override;

    bool HasEngine(jobs::TDocumentKind kind) const override;
    int ProcessFile(jobs::TDocumentKind kind, const std::string& path, const batch::TBatchBlock& block, int pairCount,
                    std::int64_t& count, int& extra) override;

private:
    class Engines;
    std::unique_ptr<Engines> engines_;
    batch::TBatchDocumentEngines* inner_;
};

}  // namespace vrx::lobridge
