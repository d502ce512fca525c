#pragma once
// The Office engines for the batch worker: Word, Excel and PowerPoint documents (by name) get
// the table's pairs one after the other; each row's kind (insert before, insert after,
// replace) is kept. Other documents the suite would open are not supported here.

#include "jobs/BatchReplacer.h"

#include <atomic>
#include <memory>
#include <string>

namespace vrx {
class TUserParameters;
}

namespace vrx::batch {

class TOfficeBatchEngines final : public TBatchDocumentEngines {
public:
    // stop: the worker's stop flag; parameters (may be null) carry the Word options.
    TOfficeBatchEngines(const std::atomic<bool>* stop, bool createBackup, const TUserParameters* parameters = nullptr);
    ~TOfficeBatchEngines() override;

    bool HasEngine(jobs::TDocumentKind kind) const override;
    int ProcessFile(jobs::TDocumentKind kind, const std::string& path, const TBatchBlock& block, int pairCount,
                    std::int64_t& count, int& extra) override;
    engines::TReason Reason() const override { return reason_; }

private:
    struct Engines;
    std::unique_ptr<Engines> engines_;
    engines::TReason reason_;
};

}  // namespace vrx::batch
