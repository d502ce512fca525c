#include "jobs/DocumentEngines.h"

#include "engines/ResultCodes.h"
#include "platform/FileInfo.h"

namespace vrx::jobs {

TDocumentKindLists::TDocumentKindLists()
    : word_(MakePartFilterList(kWordMasks)),
      excel_(MakePartFilterList(kExcelMasks)),
      powerPoint_(MakePartFilterList(kPowerPointMasks)),
      writer_(MakePartFilterList(kWriterMasks))
{
}

TDocumentKind TDocumentKindLists::DocumentKind(const std::string& name) const
{
    TDocumentKind kind = TDocumentKind::Plain;
    if (MatchPartFilterList(name, word_, false)) kind = TDocumentKind::Word;
    if (MatchPartFilterList(name, excel_, false)) kind = TDocumentKind::Excel;
    if (MatchPartFilterList(name, powerPoint_, false)) kind = TDocumentKind::PowerPoint;
    if (MatchPartFilterList(name, writer_, false)) kind = TDocumentKind::Writer;
    return kind;
}

int TUnsupportedDocument::ProcessFile(const std::string& path)
{
    const auto info = os::fileInfo(path);
    // A link whose target is gone counts as not found. The size is set to 0 so that FileSize()
    // does not return the previous file's.
    if (!info || info->danglingLink) {
        fileSize_ = 0;
        return engines::kResultNotFound;
    }
    fileSize_ = info->size;
    return engines::kResultNotSupported;
}

std::unique_ptr<TDocumentReplacer> UnsupportedDocumentFactory(TDocumentKind, const TEngineSetup&)
{
    return std::make_unique<TUnsupportedDocument>();
}

}  // namespace vrx::jobs
