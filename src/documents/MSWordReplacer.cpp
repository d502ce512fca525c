#include "documents/MSWordReplacer.h"

#include "core/UserParameters.h"
#include "documents/DocumentEdit.h"
#include "documents/XmlTokenizer.h"
#include "engines/ResultCodes.h"

namespace vrx::documents {

namespace {

bool option(const TUserParameters* parameters, std::string_view name, bool fallback)
{
    if (!parameters || (!parameters->Values.find(name) && !parameters->Defaults.find(name))) return fallback;
    return TextToBool(parameters->GetValue(name)).value_or(fallback);
}

}  // namespace

TMSWordReplacer::TMSWordReplacer(const std::atomic<bool>* owner, int mode, const engines::TReplaceRequest* request,
                                 const TUserParameters* parameters)
    : TBaseReplacer(owner), Mode(mode), request_(request), parameters_(parameters)
{
    CreateBackup = option(parameters, "CreateBackUpCopy", true);
    Limits = PackageLimitsFrom(parameters);
}

void TMSWordReplacer::SetBatch(int pairCount, TBatchPairReader reader)
{
    PairCount = pairCount;
    batch_ = std::move(reader);
}

int TMSWordReplacer::optionFlags() const
{
    int flags = 0;
    if (option(parameters_, "MSWORD_USECONTROLCARDS", false)) flags |= kWordWildcards;
    if (option(parameters_, "MSWORD_WHOLEWORD", false)) flags |= kWordWholeWord;
    if (!option(parameters_, "MSWORD_REPLACE_IN_MAINDOCUMENT", true)) flags |= kWordSkipMain;
    if (!option(parameters_, "MSWORD_REPLACE_IN_HEADERSFOOTERS", true)) flags |= kWordSkipHeadersFooters;
    if (!option(parameters_, "MSWORD_REPLACE_IN_FOOTNOTES", true)) flags |= kWordSkipNotes;
    if (!option(parameters_, "MSWORD_REPLACE_IN_HYPERLINKS", true)) flags |= kWordSkipHyperlinks;
    return flags;
}

int TMSWordReplacer::ProcessFile(const std::string& fileName)
{
    word_.Limits = Limits;
    const int result = WithinMemory(*this, [&] { return run(fileName); });
    ReplaceCount = word_.ReplaceCount;
    word_.Close();
    return result;
}

int TMSWordReplacer::runPair(std::u32string_view find, std::u32string_view replace, int flags, int mode)
{
    if (IsAborted()) return engines::kResultFailed;
    if (find.empty()) return engines::kResultSuccessful;
    const WordPassResult passed = word_.RunPasses(find, replace, flags, mode);
    if (passed == WordPassResult::Ok) return engines::kResultSuccessful;
    if (passed == WordPassResult::BadPattern) return engines::kResultFailed;
    Fail(engines::EngineReason(word_.Refusal().empty() ? kNotWellFormed : word_.Refusal()));
    return engines::kResultFailed;
}

int TMSWordReplacer::run(const std::string& fileName)
{
    // The older binary kinds need the office suite, which this layer is not.
    if (const auto result = StartDocument(*this, Stage, fileName, kWordOpenXmlMasks)) return *result;
    const PackageStatus status = word_.Open(fileName);
    Fail(engines::EngineReason(DescribePackageStatus(status)));
    switch (status) {
    case PackageStatus::Ok: break;
    case PackageStatus::Encrypted: return engines::kResultProtected;
    default: return engines::kResultFailed;
    }
    if (!word_.IsWordDocument()) return engines::kResultNotSupported;
    Stage = kStageProtection;
    if (word_.IsProtected()) return engines::kResultProtected;

    if (!batch_ && !requestRead_ && request_) {
        const engines::TRequestTexts texts = engines::ReadReplaceRequest(*request_);
        flags_ = texts.Flags | optionFlags();
        find_ = toU32(texts.Find);
        replace_ = toU32(texts.Replace);
        requestRead_ = true;
    }
    Stage = kStageSearching;
    int result = engines::kResultSuccessful;
    if (batch_) {
        for (int i = 1; i <= PairCount && result == engines::kResultSuccessful; ++i) {
            const TDocumentPair pair = batch_(i);
            result = runPair(toU32(WithoutLineFeeds(pair.Find)), toU32(WithoutLineFeeds(pair.Replace)),
                             (pair.Flags & kWordCaseSensitive) | optionFlags(), PairMode(pair));
        }
    } else if (!find_.empty()) {
        switch (Mode) {
        case kModeReplace: case kModeDelete: case kModeInsertAfter: case kModeInsertBefore: case kModeJustFind:
            result = runPair(find_, replace_, flags_, Mode);
            break;
        case kModeInsertToHead: case kModeInsertToFoot:
            if (IsAborted()) return engines::kResultFailed;
            result = word_.InsertAtEnd(find_, Mode == kModeInsertToHead) == WordPassResult::Ok ? engines::kResultSuccessful
                                                                                                 : engines::kResultFailed;
            break;
        default:
            return engines::kResultNotSupported;
        }
    }
    if (result != engines::kResultSuccessful) return result;
    if (Mode == kModeJustFind) return word_.ReplaceCount > 0 ? engines::kResultSuccessful : engines::kResultUnchanged;
    if (word_.ReplaceCount == 0 || !word_.Changed()) return engines::kResultUnchanged;
    Stage = kStageBackup;
    if (!MakeBackupCopy(fileName, FileSize)) return engines::kResultFailed;
    Stage = kStageSaving;
    std::string error;
    if (!word_.Save(Owner, error)) {
        Fail(engines::EngineReason(error));
        return engines::kResultFailed;
    }
    return engines::kResultSuccessful;
}

}  // namespace vrx::documents
