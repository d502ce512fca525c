#pragma once
// The Word engine for the older word-processor formats (.doc, .dot, .rtf, .wps, ...), which
// the office suite reads: the same options, passes, modes and stages as for Word packages,
// with the document saved back by the filter it was read with.

#include "documents/DocumentEngine.h"
#include "engines/BaseReplacer.h"
#include "engines/ReplaceRequest.h"
#include "lobridge/OfficeSuite.h"

#include <memory>
#include <string>

namespace vrx {
class TUserParameters;
}

namespace vrx::lobridge {

inline constexpr const char* kSuiteWordMasks = "*.doc;*.dot;*.rtf;*.wps;*.mcw;*.adt";

class TSuiteWordReplacer : public engines::TBaseReplacer {
public:
    TSuiteWordReplacer(const std::atomic<bool>* owner, int mode, const engines::TReplaceRequest* request,
                       const TUserParameters* parameters, std::shared_ptr<OfficeSuite> suite);

    int ProcessFile(const std::string& fileName);
    void SetBatch(int pairCount, documents::TBatchPairReader reader);

    int Mode;
    int Stage = documents::kStageNoApplication;
    int PairCount = 1;

private:
    int optionFlags() const;
    int run(const std::string& fileName, std::unique_ptr<SuiteDocument>& document);
    int runPair(SuiteDocument& document, const std::string& find, const std::string& replace, int flags, int mode);

    const engines::TReplaceRequest* request_;
    const TUserParameters* parameters_;
    std::shared_ptr<OfficeSuite> suite_;
    documents::TBatchPairReader batch_;
    bool suiteMissing_ = false;
    bool requestRead_ = false;
    int flags_ = 0;
    std::string find_, replace_;
};

}  // namespace vrx::lobridge
