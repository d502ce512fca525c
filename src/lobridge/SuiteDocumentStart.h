#pragma once
// The first steps of every document the suite takes, in the Office engines' stages: the suite
// is there (99), the size is taken (1), the file may be changed (3), it is loaded (4).

#include "engines/BaseReplacer.h"
#include "engines/ResultCodes.h"
#include "lobridge/OfficeSuite.h"
#include "lobridge/SuiteDocument.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace vrx::lobridge {

struct SuiteDocumentStart {
    std::shared_ptr<OfficeSuite>& suite;
    bool& suiteMissing;   // once the suite is not there, every further document fails at once
    int& stage;
    std::int64_t& fileSize;
};

// The engine's result when the document cannot go on; nullopt when it is loaded. A failed
// load leaves the stage at "opening", document empty and the suite's reason in reason.
std::optional<int> StartSuiteDocument(SuiteDocumentStart engine, const std::string& fileName,
                                      std::unique_ptr<SuiteDocument>& document, engines::TReason& reason);

// Runs one file of an engine; whatever fails in it (the suite, the bridge, memory) fails that
// file with the reason, and the run goes on with the next.
template <typename F>
int ContainFailures(engines::TBaseReplacer& engine, F&& work)
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        engine.Fail(engines::EngineReason("not enough memory for this document"));
    } catch (const std::exception& e) {
        engine.Fail(engines::EngineReason(e.what()));
    }
    return engines::kResultFailed;
}

}  // namespace vrx::lobridge
