/*
 * Replaces, deletes, inserts or counts text in a word-processor document through the office suite.
 * ProcessFile resets the results, lets run do the work and then closes whatever document was
 * opened. run turns away documents it cannot treat, works through the batch pairs or the single
 * request, and takes the backup before it stores. Stage moves along this path, so after a failure
 * it shows which step was under way. The single request is read once and kept for later files.
 */
#include "lobridge/SuiteWordReplacer.h"

#include "core/UserParameters.h"
#include "documents/DocumentEdit.h"
#include "documents/TextPattern.h"
#include "documents/WordObject.h"
#include "documents/XmlTokenizer.h"
#include "engines/ResultCodes.h"
#include "lobridge/SuiteDocumentStart.h"
#include "lobridge/OOWriterReplacer.h"
#include "platform/Files.h"

namespace vrx::lobridge {

namespace {

// The fallback serves twice: when the name is in neither Values nor Defaults, and when its text
// does not read as a yes or no.
bool option(const TUserParameters* parameters, std::string_view name, bool fallback)
{
    if (!parameters || (!parameters->Values.find(name) && !parameters->Defaults.find(name))) return fallback;
    return TextToBool(parameters->GetValue(name)).value_or(fallback);
}

// Turns skip bits into the set of stories to search. Flags of 0 select all three; with all three
// skipped the result is 0, which runPair answers with no finds.
unsigned storiesOf(int flags)
{
    unsigned stories = 0;
    if (!(flags & documents::kWordSkipMain)) stories |= kStoryMain;
    if (!(flags & documents::kWordSkipHeadersFooters)) stories |= kStoryHeadersFooters;
    if (!(flags & documents::kWordSkipNotes)) stories |= kStoryNotes;
    return stories;
}

}  // namespace

TSuiteWordReplacer::TSuiteWordReplacer(const std::atomic<bool>* owner, int mode, const engines::TReplaceRequest* request,
                                       const TUserParameters* parameters, std::shared_ptr<OfficeSuite> suite)
    : TBaseReplacer(owner), Mode(mode), request_(request), parameters_(parameters), suite_(std::move(suite))
{
    CreateBackup = BackupWanted(parameters);
}

void TSuiteWordReplacer::SetBatch(int pairCount, documents::TBatchPairReader reader)
{
    PairCount = pairCount;
    batch_ = std::move(reader);
    Mode = documents::kModeBatch;
}

// With null parameters each option takes its fallback and the result is 0: a plain search through
// all stories.
int TSuiteWordReplacer::optionFlags() const
{
    int flags = 0;
    if (option(parameters_, "MSWORD_USECONTROLCARDS", false)) flags |= documents::kWordWildcards;
    if (option(parameters_, "MSWORD_WHOLEWORD", false)) flags |= documents::kWordWholeWord;
    if (!option(parameters_, "MSWORD_REPLACE_IN_MAINDOCUMENT", true)) flags |= documents::kWordSkipMain;
    if (!option(parameters_, "MSWORD_REPLACE_IN_HEADERSFOOTERS", true)) flags |= documents::kWordSkipHeadersFooters;
    if (!option(parameters_, "MSWORD_REPLACE_IN_FOOTNOTES", true)) flags |= documents::kWordSkipNotes;
    return flags;
}

int TSuiteWordReplacer::ProcessFile(const std::string& fileName)
{
    ReplaceCount = 0;
    Reason = {};
    std::unique_ptr<SuiteDocument> document;
    // The document belongs to this method and not to run, so it can still be closed when run stops
    // early or throws.
    int result = ContainFailures(*this, [&] { return run(fileName, document); });
    if (document) {
        const int closed = ContainFailures(*this, [&] {
            document->Close();
            return result;
        });
        // A failure while closing overrides even a success; otherwise the lambda has handed result
        // back unchanged.
        if (closed == engines::kResultFailed) result = engines::kResultFailed;
    }
    return result;
}

int TSuiteWordReplacer::runPair(SuiteDocument& document, const std::string& find, const std::string& replace,
                                int flags, int mode)
{
    if (find.empty()) return 0;
    SearchSpec spec;
    spec.Find = find;
    spec.CaseSensitive = (flags & documents::kWordCaseSensitive) != 0;
    spec.WholeWords = (flags & documents::kWordWholeWord) != 0;
    spec.Stories = storiesOf(flags);
    if (spec.Stories == 0) return 0;
    const std::u32string replace32 = documents::toU32(replace);
    // Called once for each text found. A returned string takes its place; nullopt, as in the
    // counting mode, leaves it untouched though it is still counted.
    return document.FindAndAct(spec, [&](const std::string& found) -> std::optional<std::string> {
        switch (mode) {
        case documents::kModeReplace: case documents::kModeBatch: {
            const std::u32string text = documents::toU32(found);
            documents::TextMatch match;
            // The found text is itself the match, so the end is its length in code points, not
            // bytes: "né" gives 2, although it takes 3 bytes in UTF-8.
            match.end = text.size();
            return documents::toUtf8(documents::wordReplacement(replace32, text, match, false));
        }
        case documents::kModeDelete: return std::string();
        case documents::kModeInsertAfter: return found + replace;
        case documents::kModeInsertBefore: return replace + found;
        default: return std::nullopt;
        }
    });
}

int TSuiteWordReplacer::run(const std::string& fileName, std::unique_ptr<SuiteDocument>& document)
{
    if (const auto stop = StartSuiteDocument({suite_, suiteMissing_, Stage, FileSize}, fileName, document, Reason))
        return *stop;
    try {
        Stage = documents::kStageProtection;
        if (document->Family() != DocumentFamily::Text) return engines::kResultNotSupported;
        if (document->IsProtected()) return engines::kResultProtected;
        // A format the suite reads but cannot write stays as it is; only counting works on it.
        if (Mode != documents::kModeJustFind && !document->CanStoreInOwnFormat()) return engines::kResultNotSupported;

        // Read for the first file only; requestRead_ lets later files reuse the texts and flags. A
        // batch does not use the request at all.
        if (!batch_ && !requestRead_ && request_) {
            const engines::TRequestTexts texts = engines::ReadReplaceRequest(*request_);
            flags_ = texts.Flags | optionFlags();
            find_ = texts.Find;
            replace_ = texts.Replace;
            requestRead_ = true;
        }
        Stage = documents::kStageSearching;
        int found = 0;
        if (batch_) {
            for (int i = 1; i <= PairCount; ++i) {
                // Leaving here drops the changes of earlier pairs, since they exist only in the
                // loaded document until Store.
                if (IsAborted()) return engines::kResultFailed;
                const documents::TDocumentPair pair = batch_(i);
                // A pair decides only about letter case; whole words, wildcards and stories come
                // from the options.
                const int flags = (pair.Flags & documents::kWordCaseSensitive) | optionFlags();
                // The suite has no search in Word's wildcard language.
                if (flags & documents::kWordWildcards) return engines::kResultNotSupported;
                found += runPair(*document, documents::WithoutLineFeeds(pair.Find),
                                 documents::WithoutLineFeeds(pair.Replace), flags, documents::PairMode(pair));
            }
        } else if (!find_.empty()) {
            if (IsAborted()) return engines::kResultFailed;
            switch (Mode) {
            case documents::kModeReplace: case documents::kModeDelete: case documents::kModeInsertAfter:
            case documents::kModeInsertBefore: case documents::kModeJustFind:
                if (flags_ & documents::kWordWildcards) return engines::kResultNotSupported;
                found = runPair(*document, find_, replace_, flags_, Mode);
                break;
            case documents::kModeInsertToHead: case documents::kModeInsertToFoot:
                // In these two modes find_ holds the text to insert and replace_ is not used.
                // Counting it as one find leads on to the backup and the save.
                document->InsertAtEdge(find_, Mode == documents::kModeInsertToHead);
                found = 1;
                break;
            default:
                return engines::kResultNotSupported;
            }
        }
        ReplaceCount = found;
        // With nothing found, or in counting mode, the file is neither backed up nor rewritten.
        if (found == 0 || Mode == documents::kModeJustFind)
            return found > 0 ? engines::kResultSuccessful : engines::kResultUnchanged;
        Stage = documents::kStageBackup;
        // The copy has to be made before Store puts the new file in the old one's place; without
        // it nothing is saved.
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
