/*
 * Takes a document through the checks that come before editing and loads it, stopping at the first
 * that fails. The stage is written through the caller's reference before each step, so it names
 * the step that failed.
 */
#include "lobridge/SuiteDocumentStart.h"

#include "documents/DocumentEngine.h"
#include "engines/ResultCodes.h"
#include "platform/Files.h"

namespace vrx::lobridge {

std::optional<int> StartSuiteDocument(SuiteDocumentStart engine, const std::string& fileName,
                                      std::unique_ptr<SuiteDocument>& document, engines::TReason& reason)
{
    engine.stage = documents::kStageNoApplication;
    if (!engine.suite || engine.suiteMissing) return engines::kResultFailed;
    std::string why;
    if (!engine.suite->Ensure(&why)) {
        reason = engines::EngineReason(why);
        // Only an unavailable suite is remembered; when an available one fails to start, the next
        // document tries again.
        if (!engine.suite->Available()) engine.suiteMissing = true;
        return engines::kResultFailed;
    }
    engine.stage = documents::kStageSizeTaken;
    engine.fileSize = os::fileSize64(fileName);
    if (engine.fileSize < 0) {
        // The caller sees 0 rather than the negative error value.
        engine.fileSize = 0;
        return engines::kResultFailed;
    }
    if (!documents::CanChangeDocument(fileName)) return engines::kResultProtected;
    engine.stage = documents::kStageOpening;
    document = engine.suite->Load(fileName, why);
    if (!document) {
        reason = engines::EngineReason(why);
        return engines::kResultFailed;
    }
    return std::nullopt;
}

}  // namespace vrx::lobridge
