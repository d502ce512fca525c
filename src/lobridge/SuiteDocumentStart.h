#pragma once
// The first steps of every document the suite takes, in the Office engines' stages: the suite
// is there (99), the size is taken (1), the file may be changed (3), it is loaded (4).

#include "lobridge/OfficeSuite.h"
#include "lobridge/SuiteDocument.h"

#include <cstdint>
#include <memory>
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
// load leaves the stage at "opening" and document empty.
std::optional<int> StartSuiteDocument(SuiteDocumentStart engine, const std::string& fileName,
                                      std::unique_ptr<SuiteDocument>& document);

}  // namespace vrx::lobridge
