#pragma once
// The Office engines behind the replace worker's document dispatch: Word, Excel and PowerPoint
// documents are handled by the package engines; Writer documents keep the stand-in.

#include "jobs/DocumentEngines.h"

#include <memory>

namespace vrx::jobs {

std::unique_ptr<TDocumentReplacer> OfficeDocumentFactory(TDocumentKind kind, const TEngineSetup& setup);

}  // namespace vrx::jobs
