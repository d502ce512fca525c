#include "jobs/OfficeBatchEngines.h"

#include "documents/CellEngines.h"
#include "documents/DocumentEdit.h"
#include "documents/MSWordReplacer.h"
#include "engines/ResultCodes.h"
#include "platform/FileInfo.h"

namespace vrx::batch {

using namespace vrx::documents;

struct TOfficeBatchEngines::Engines {
    Engines(const std::atomic<bool>* stop, bool createBackup, const TUserParameters* parameters)
        : word(stop, kModeBatch, nullptr, parameters),
          excel(stop, kModeBatch, nullptr, createBackup, 0),
          powerPoint(stop, kModeBatch, nullptr, createBackup, 0)
    {
        word.CreateBackup = createBackup;
    }
    TMSWordReplacer word;
    TMSExcelReplacer excel;
    TMSPowerPointReplacer powerPoint;
};

TOfficeBatchEngines::TOfficeBatchEngines(const std::atomic<bool>* stop, bool createBackup,
                                         const TUserParameters* parameters)
    : engines_(std::make_unique<Engines>(stop, createBackup, parameters))
{
}

TOfficeBatchEngines::~TOfficeBatchEngines() = default;

bool TOfficeBatchEngines::HasEngine(jobs::TDocumentKind kind) const
{
    return kind == jobs::TDocumentKind::Word || kind == jobs::TDocumentKind::Excel ||
           kind == jobs::TDocumentKind::PowerPoint;
}

int TOfficeBatchEngines::ProcessFile(jobs::TDocumentKind kind, const std::string& path, const TBatchBlock& block,
                                     int pairCount, std::int32_t& count, int& extra)
{
    const TBatchPairReader reader = [&block](int index) {
        const TBatchRecord& record = block[static_cast<size_t>(index - 1)];
        TDocumentPair pair;
        pair.Flags = record.caseSensitive ? 1 : 0;
        pair.Find = record.find;
        pair.Replace = record.replace;
        pair.Kind = static_cast<int>(record.kind);
        return pair;
    };
    pairCount = std::min(pairCount, static_cast<int>(block.size()));
    // A vanished file keeps its code; the engines only know "failed" for it.
    if (!os::fileInfo(path)) {
        count = 0;
        extra = 0;
        return engines::kResultNotFound;
    }
    int status = engines::kResultFailed;
    if (kind == jobs::TDocumentKind::PowerPoint) {
        engines_->powerPoint.SetBatch(pairCount, reader);
        status = engines_->powerPoint.ProcessFile(path);
        count = engines_->powerPoint.ReplaceCount;
        extra = engines_->powerPoint.Stage;
    } else if (kind == jobs::TDocumentKind::Excel) {
        engines_->excel.SetBatch(pairCount, reader);
        status = engines_->excel.ProcessFile(path);
        count = engines_->excel.ReplaceCount;
        extra = engines_->excel.Stage;
    } else {
        engines_->word.SetBatch(pairCount, reader);
        status = engines_->word.ProcessFile(path);
        count = engines_->word.ReplaceCount;
        extra = engines_->word.Stage;
    }
    return status;
}

}  // namespace vrx::batch
