/*
 * Takes one Office file through a fixed sequence: check and open, read the texts, replace in
 * memory, back up, save. ProcessFile wraps run, which drives the virtual steps open, pass, count,
 * changed and save; the two subclasses pass these on to a workbook or presentation object. Stage
 * moves forward along the way, so after a failure it tells how far the file got. For a batch run
 * SetBatch must come before ProcessFile, since a batch reader takes the place of the single
 * request.
 */
#include "documents/CellEngines.h"

#include "documents/DocumentEdit.h"
#include "documents/XmlTokenizer.h"
#include "engines/ResultCodes.h"

namespace vrx::documents {

TCellDocumentReplacer::TCellDocumentReplacer(const std::atomic<bool>* owner, int mode,
                                             const engines::TReplaceRequest* request, bool createBackup,
                                             std::int32_t firstPartLen)
    : TBaseReplacer(owner), Mode(mode), FirstPartLen(firstPartLen), request_(request)
{
    CreateBackup = createBackup;
}

void TCellDocumentReplacer::SetBatch(int pairCount, TBatchPairReader reader)
{
    PairCount = pairCount;
    batch_ = std::move(reader);
}

int TCellDocumentReplacer::ProcessFile(const std::string& fileName)
{
    const int result = WithinMemory(*this, [&] { return run(fileName); });
    // The count has to be taken before close, as closing the Excel object sets its ReplaceCount
    // back to 0.
    ReplaceCount = count();
    close();
    return result;
}

int TCellDocumentReplacer::run(const std::string& fileName)
{
    if (const auto result = StartDocument(*this, Stage, fileName, masks())) return *result;
    switch (open(fileName)) {
    case Opened::Ok: break;
    case Opened::Protected: return engines::kResultProtected;
    case Opened::NotSupported: return engines::kResultNotSupported;
    case Opened::Failed: return engines::kResultFailed;
    }
    Stage = kStageProtection;

    // The request is converted on the first file that opens and kept for later ones, so changing
    // the request after that has no effect on this object.
    if (!batch_ && !requestRead_ && request_) {
        const engines::TRequestTexts texts = engines::ReadReplaceRequest(*request_);
        flags_ = texts.Flags;
        replace_ = toU32(texts.Replace);
        if (Mode == kModeInsertBetween) {
            // The first part is measured in request bytes, line feeds included.
            const size_t split = std::min(request_->Find.size(), static_cast<size_t>(std::max(FirstPartLen, 0)));
            // With Find "abcdef" and FirstPartLen 2, find_ is "ab" and ending_ "cdef". A length
            // past the end leaves ending_ empty, a negative one leaves find_ empty. The split
            // comes before line feeds are removed, as removing them first would shift its
            // position.
            find_ = toU32(WithoutLineFeeds(std::string_view(request_->Find).substr(0, split)));
            ending_ = toU32(WithoutLineFeeds(std::string_view(request_->Find).substr(split)));
            hasEnding_ = true;
        } else {
            find_ = toU32(texts.Find);
        }
        requestRead_ = true;
    }
    Stage = kStageSearching;
    if (batch_) {
        for (int i = 1; i <= PairCount; ++i) {
            // Earlier pairs may already have changed parts in memory; leaving here drops those
            // changes, as nothing has been saved.
            if (IsAborted()) return engines::kResultFailed;
            const TDocumentPair pair = batch_(i);
            const std::u32string find = toU32(WithoutLineFeeds(pair.Find));
            if (find.empty()) continue;
            if (!pass(find, std::nullopt, pair.Flags & 1, toU32(WithoutLineFeeds(pair.Replace)), PairMode(pair)))
                return partFailed();
        }
    } else {
        switch (Mode) {
        case kModeReplace: case kModeDelete: case kModeInsertAfter: case kModeInsertBefore:
        case kModeInsertBetween: case kModeJustFind:
            break;
        default:
            return engines::kResultNotSupported;
        }
        if (IsAborted()) return engines::kResultFailed;
        // Insert between still runs when just one of its parts is empty; with both empty there is
        // no pass and the file counts as unchanged.
        if (!find_.empty() || (hasEnding_ && !ending_.empty()))
            if (!pass(find_, hasEnding_ ? std::optional<std::u32string_view>(ending_) : std::nullopt, flags_, replace_, Mode))
                return partFailed();
    }
    if (count() == 0) return engines::kResultUnchanged;
    // A search is successful once it has a hit and stops before the backup. Other modes can have
    // hits and still leave the parts as they were; then neither backup nor save happens.
    if (Mode == kModeJustFind || !changed()) return Mode == kModeJustFind ? engines::kResultSuccessful : engines::kResultUnchanged;
    Stage = kStageBackup;
    if (!MakeBackupCopy(fileName, FileSize)) return engines::kResultFailed;
    Stage = kStageSaving;
    std::string error;
    if (!save(error)) {
        Fail(engines::EngineReason(error));
        return engines::kResultFailed;
    }
    return engines::kResultSuccessful;
}

int TCellDocumentReplacer::partFailed()
{
    Fail(engines::EngineReason(refusal().empty() ? kNotWellFormed : refusal()));
    return engines::kResultFailed;
}

TCellDocumentReplacer::Opened TMSExcelReplacer::open(const std::string& fileName)
{
    // Limits go in before Open, which passes them to the package reader; set later, they would
    // miss this file.
    excel_.Limits = Limits;
    const PackageStatus status = excel_.Open(fileName);
    Fail(engines::EngineReason(DescribePackageStatus(status)));
    switch (status) {
    case PackageStatus::Ok: break;
    case PackageStatus::Encrypted: return Opened::Protected;
    default: return Opened::Failed;
    }
    return excel_.IsWorkbook() ? Opened::Ok : Opened::NotSupported;
}

bool TMSExcelReplacer::pass(std::u32string_view find, std::optional<std::u32string_view> ending, int flags,
                            std::u32string_view replace, int mode)
{
    return excel_.ReplaceInWorkbook(find, ending, flags, replace, mode) == WorkbookResult::Ok;
}

TCellDocumentReplacer::Opened TMSPowerPointReplacer::open(const std::string& fileName)
{
    powerPoint_.Limits = Limits;
    const PackageStatus status = powerPoint_.Open(fileName);
    Fail(engines::EngineReason(DescribePackageStatus(status)));
    switch (status) {
    case PackageStatus::Ok: break;
    case PackageStatus::Encrypted: return Opened::Protected;
    default: return Opened::Failed;
    }
    if (!powerPoint_.IsPresentation()) return Opened::NotSupported;
    return powerPoint_.IsProtected() ? Opened::Protected : Opened::Ok;
}

bool TMSPowerPointReplacer::pass(std::u32string_view find, std::optional<std::u32string_view> ending, int flags,
                                 std::u32string_view replace, int mode)
{
    return powerPoint_.ReplaceInSlides(find, ending, flags, replace, mode) == PresentationResult::Ok;
}

}  // namespace vrx::documents
