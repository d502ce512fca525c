#pragma once
// The Excel and PowerPoint engines for the older binary formats (.xls, .xlsb, .ppt, .pps),
// which the office suite reads: the frame, modes and stages of the package engines, the cell
// text matcher on every cell the sheet's own search finds or on every shape's text, and the
// file saved back by the filter it was read with.

#include "documents/DocumentEngine.h"
#include "engines/BaseReplacer.h"
#include "engines/ReplaceRequest.h"
#include "lobridge/OfficeSuite.h"

#include <memory>
#include <optional>
#include <string>

namespace vrx::lobridge {

inline constexpr const char* kSuiteExcelMasks = "*.xls;*.xlsb";
inline constexpr const char* kSuitePowerPointMasks = "*.ppt;*.pps;*.mht";

class TSuiteCellReplacer : public engines::TBaseReplacer {
public:
    enum class Kind { Workbook, Presentation };

    TSuiteCellReplacer(Kind kind, const std::atomic<bool>* owner, int mode, const engines::TReplaceRequest* request,
                       bool createBackup, std::int32_t firstPartLen, std::shared_ptr<OfficeSuite> suite);

    int ProcessFile(const std::string& fileName);
    void SetBatch(int pairCount, documents::TBatchPairReader reader);

    int Mode;
    std::int32_t FirstPartLen;
    int Stage = documents::kStageNoApplication;
    int PairCount = 1;

private:
    int run(const std::string& fileName, std::unique_ptr<SuiteDocument>& document);
    int pass(SuiteDocument& document, std::u32string_view find, std::optional<std::u32string_view> ending, int flags,
             std::u32string_view replace, int mode);

    Kind kind_;
    const engines::TReplaceRequest* request_;
    std::shared_ptr<OfficeSuite> suite_;
    documents::TBatchPairReader batch_;
    bool suiteMissing_ = false;
    bool requestRead_ = false;
    bool hasEnding_ = false;
    int flags_ = 0;
    std::u32string find_, ending_, replace_;
};

}  // namespace vrx::lobridge
