#pragma once
// TOOWriterReplacer: the Writer engine. OpenDocument texts (and, beyond them, spreadsheets and
// presentations) are loaded by the office suite, searched and acted on there, and stored back
// to their own file. The suite is shared by every engine of a run.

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

// How far a Writer file got (the detail code of a failed file).
inline constexpr int kWriterStageStart = 98;
inline constexpr int kWriterStageSuite = 99;
inline constexpr int kWriterStageLoading = 100;
inline constexpr int kWriterStageSearching = 101;
inline constexpr int kWriterStageSaving = 102;
inline constexpr int kWriterStageFinished = 103;

inline constexpr const char* kWriterMasks = "*.odt;*.ods;*.odp";

class TOOWriterReplacer : public engines::TBaseReplacer {
public:
    // The request and the parameter set are not owned; either may be null (a batch run has no
    // request). CreateBackup comes from "CreateBackUpCopy" (default on).
    TOOWriterReplacer(const std::atomic<bool>* owner, int mode, const engines::TReplaceRequest* request,
                      const TUserParameters* parameters, std::shared_ptr<OfficeSuite> suite);

    int ProcessFile(const std::string& fileName);
    // A batch run: the pairs of the table (mode 256).
    void SetBatch(int pairCount, documents::TBatchPairReader reader);

    int Mode;
    int Stage = kWriterStageStart;
    int PairCount = 1;

private:
    int run(const std::string& fileName);

    const engines::TReplaceRequest* request_;
    std::shared_ptr<OfficeSuite> suite_;
    documents::TBatchPairReader batch_;
    bool requestRead_ = false;
    int flags_ = 0;
    std::string find_, replace_;
};

// "CreateBackUpCopy" of a parameter set as a boolean, on when unset.
bool BackupWanted(const TUserParameters* parameters);

}  // namespace vrx::lobridge
