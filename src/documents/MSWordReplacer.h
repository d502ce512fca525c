#pragma once
// The Word engine on Word packages: the Replacer's single pair or a batch table, through the
// passes the parameter set leaves on, with the stages of a failed file.

#include "documents/DocumentEngine.h"
#include "documents/WordObject.h"
#include "engines/BaseReplacer.h"
#include "engines/ReplaceRequest.h"

#include <memory>
#include <string>

namespace vrx {
class TUserParameters;
}

namespace vrx::documents {

class TMSWordReplacer : public engines::TBaseReplacer {
public:
    // The request and the parameter set are not owned (either may be null: a batch run has no
    // request; without parameters every pass is on).
    TMSWordReplacer(const std::atomic<bool>* owner, int mode, const engines::TReplaceRequest* request,
                    const TUserParameters* parameters);

    int ProcessFile(const std::string& fileName);

    // A batch run: the pairs of the table (mode 256).
    void SetBatch(int pairCount, TBatchPairReader reader);

    int Mode;
    int Stage = kStageNoApplication;
    int PairCount = 1;
    PackageLimits Limits;   // from the parameter set

private:
    int optionFlags() const;
    int run(const std::string& fileName);
    int runPair(std::u32string_view find, std::u32string_view replace, int flags, int mode);

    const engines::TReplaceRequest* request_;
    const TUserParameters* parameters_;
    TBatchPairReader batch_;
    TWordObject word_;
    bool requestRead_ = false;
    int flags_ = 0;
    std::u32string find_, replace_;
};

}  // namespace vrx::documents
