/*
 * Feeds the rows of a batch block to the Word, Excel and PowerPoint engines, which are created
 * once and reused for each document. ProcessFile picks the engine by kind, gives it a reader for
 * the current block, and copies its count, stage and reason out before the next file can overwrite
 * them.
 */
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
        // The Word engine takes the backup choice through this field, the other two through their
        // constructors.
        word.CreateBackup = createBackup;
        excel.Limits = PackageLimitsFrom(parameters);
        powerPoint.Limits = excel.Limits;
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
                                     int pairCount, std::int64_t& count, int& extra)
{
    // Engines ask for pairs from 1, so index 1 reads block[0]. The reader holds the block by
    // reference and is valid only while the caller's block is, which is why each call sets a new
    // one.
    const TBatchPairReader reader = [&block](int index) {
        const TBatchRecord& record = block[static_cast<size_t>(index - 1)];
        TDocumentPair pair;
        pair.Flags = record.caseSensitive ? 1 : 0;
        pair.Find = record.find;
        pair.Replace = record.replace;
        pair.Kind = static_cast<int>(record.kind);
        return pair;
    };
    // Keeps the reader from being asked for a row past the end of the block.
    pairCount = std::min(pairCount, static_cast<int>(block.size()));
    // Cleared before the early return, so a vanished file does not show the previous file's
    // reason.
    reason_ = {};
    // A vanished file keeps its code; the engines only know "failed" for it.
    if (!os::fileInfo(path)) {
        count = 0;
        extra = 0;
        return engines::kResultNotFound;
    }
    const auto run = [&](auto& engine) {
        engine.SetBatch(pairCount, reader);
        engine.Reason = {};
        const int status = engine.ProcessFile(path);
        count = engine.ReplaceCount;
        extra = engine.Stage;
        reason_ = engine.Reason;
        return status;
    };
    if (kind == jobs::TDocumentKind::PowerPoint) return run(engines_->powerPoint);
    if (kind == jobs::TDocumentKind::Excel) return run(engines_->excel);
    // Any other kind would also end up here, so callers have to ask HasEngine first.
    return run(engines_->word);
}

}  // namespace vrx::batch
