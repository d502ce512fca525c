/*
 * Runs find and replace over a workbook or presentation opened in the suite. ProcessFile calls
 * run, which opens the document, reads the request or the batch pairs, makes a pass for each
 * search text, and stores the file only if something was found and the mode is not just finding.
 * Stage is set ahead of the main steps, so after a failure it tells how far the file got.
 * ProcessFile closes whatever document run left open.
 */
#include "lobridge/SuiteCellReplacer.h"

#include "documents/DocumentEdit.h"
#include "documents/XmlTokenizer.h"
#include "engines/ResultCodes.h"
#include "lobridge/SuiteDocumentStart.h"
#include "lobridge/CellTextEdit.h"
#include "platform/Files.h"

#include <algorithm>

namespace vrx::lobridge {

TSuiteCellReplacer::TSuiteCellReplacer(Kind kind, const std::atomic<bool>* owner, int mode,
                                       const engines::TReplaceRequest* request, bool createBackup,
                                       std::int32_t firstPartLen, std::shared_ptr<OfficeSuite> suite)
    : TBaseReplacer(owner), Mode(mode), FirstPartLen(firstPartLen), kind_(kind), request_(request), suite_(std::move(suite))
{
    CreateBackup = createBackup;
}

// Call before ProcessFile. The reader is kept and called during processing, so whatever it refers
// to must live until then.
void TSuiteCellReplacer::SetBatch(int pairCount, documents::TBatchPairReader reader)
{
    PairCount = pairCount;
    batch_ = std::move(reader);
    Mode = documents::kModeBatch;
}

int TSuiteCellReplacer::ProcessFile(const std::string& fileName)
{
    // One engine serves many files, so the last file's outcome is cleared first.
    ReplaceCount = 0;
    Reason = {};
    // Held here rather than in run, so that a failure inside run still leaves the document to be
    // closed below.
    std::unique_ptr<SuiteDocument> document;
    int result = ContainFailures(*this, [&] { return run(fileName, document); });
    if (document) {
        const int closed = ContainFailures(*this, [&] {
            document->Close();
            return result;
        });
        // A failed close fails the file whatever run returned; otherwise the result of run stands.
        if (closed == engines::kResultFailed) result = engines::kResultFailed;
    }
    return result;
}

// Makes one sweep over the document for one search text. A single edit object sees every text, so
// its count is the total for the sweep. In a workbook the sheet search only picks the cells, and
// edit decides what changes inside them.
int TSuiteCellReplacer::pass(SuiteDocument& document, std::u32string_view find,
                             std::optional<std::u32string_view> ending, int flags, std::u32string_view replace, int mode)
{
    CellTextEdit edit(find, ending, flags, replace, mode);
    if (kind_ == Kind::Workbook)
        document.ChangeCells(documents::toUtf8(SheetSearchText(find, ending)), (flags & 1) != 0,
                             [&edit](const std::string& text, bool formula) { return edit(text, formula); });
    else
        document.ChangeShapeTexts([&edit](const std::string& text) { return edit(text); });
    return edit.Count();
}

int TSuiteCellReplacer::run(const std::string& fileName, std::unique_ptr<SuiteDocument>& document)
{
    // suiteMissing_, Stage and FileSize are bound by reference, so the start steps write straight
    // into these members.
    if (const auto stop = StartSuiteDocument({suite_, suiteMissing_, Stage, FileSize}, fileName, document, Reason)) {
        // A presentation that does not open counts as protected, as with the application itself.
        const bool loadFailed = !document && Stage == documents::kStageOpening;
        return loadFailed && kind_ == Kind::Presentation ? engines::kResultProtected : *stop;
    }
    try {
        Stage = documents::kStageProtection;
        const DocumentFamily wanted = kind_ == Kind::Workbook ? DocumentFamily::Spreadsheet : DocumentFamily::Presentation;
        // The file name only chose this engine; what the suite really loaded decides here.
        if (document->Family() != wanted) return engines::kResultNotSupported;
        // Just finding never stores, so it also works on formats the suite can only read.
        if (Mode != documents::kModeJustFind && !document->CanStoreInOwnFormat()) return engines::kResultNotSupported;

        // The request is converted once and kept for later files. Batch runs skip it, and may have
        // no request at all.
        if (!batch_ && !requestRead_ && request_) {
            const engines::TRequestTexts texts = engines::ReadReplaceRequest(*request_);
            flags_ = texts.Flags;
            replace_ = documents::toU32(texts.Replace);
            if (Mode == documents::kModeInsertBetween) {
                // The first part is measured in request bytes, line feeds included.
                const size_t split = std::min(request_->Find.size(), static_cast<size_t>(std::max(FirstPartLen, 0)));
                find_ = documents::toU32(documents::WithoutLineFeeds(std::string_view(request_->Find).substr(0, split)));
                ending_ = documents::toU32(documents::WithoutLineFeeds(std::string_view(request_->Find).substr(split)));
                // Tells an empty ending from no ending at all, which pass receives as nullopt.
                hasEnding_ = true;
            } else {
                find_ = documents::toU32(texts.Find);
            }
            requestRead_ = true;
        }
        Stage = documents::kStageSearching;
        int found = 0;
        if (batch_) {
            // Pairs are numbered from 1 and each sweeps the same document in turn, so a later pair
            // works on what earlier ones left.
            for (int i = 1; i <= PairCount; ++i) {
                // Stopping here leaves the file on disk as it was, since nothing is stored until
                // all pairs are done.
                if (IsAborted()) return engines::kResultFailed;
                const documents::TDocumentPair pair = batch_(i);
                const std::u32string find = documents::toU32(documents::WithoutLineFeeds(pair.Find));
                if (find.empty()) continue;
                found += pass(*document, find, std::nullopt, pair.Flags & 1,
                              documents::toU32(documents::WithoutLineFeeds(pair.Replace)), documents::PairMode(pair));
            }
        } else {
            switch (Mode) {
            case documents::kModeReplace: case documents::kModeDelete: case documents::kModeInsertAfter:
            case documents::kModeInsertBefore: case documents::kModeInsertBetween: case documents::kModeJustFind:
                break;
            default:
                return engines::kResultNotSupported;
            }
            if (IsAborted()) return engines::kResultFailed;
            if (!find_.empty())
                found = pass(*document, find_, hasEnding_ ? std::optional<std::u32string_view>(ending_) : std::nullopt,
                             flags_, replace_, Mode);
        }
        // Set before the backup and the store, so the count is there even if one of them fails.
        ReplaceCount = found;
        if (found == 0) return engines::kResultUnchanged;
        if (Mode == documents::kModeJustFind) return engines::kResultSuccessful;
        Stage = documents::kStageBackup;
        // The copy must come before Store, which puts the new file in the old one's place.
        if (!MakeBackupCopy(fileName, FileSize)) return engines::kResultFailed;
        Stage = documents::kStageSaving;
        document->Store();
        return engines::kResultSuccessful;
    } catch (const SuiteFailure& e) {
        Fail(engines::EngineReason(e.what()));
        return engines::kResultFailed;
    }
}

}  // namespace vrx::lobridge
