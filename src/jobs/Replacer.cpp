/*
 * Runs the replace loop: run takes files from the host one by one, processFile picks the engine
 * and queues the outcome. The text and document engines live for a whole run and are reused, while
 * regular expressions get a new engine for each file. An error caught by CatchFileStep fails only
 * its file; an exception that leaves run ends in runFailed. The engines share the frame's stop
 * flag, and the plain-text ones report progress through currentDone_. SetPreview and SetUndo
 * belong before Start, because the worker reads both pointers without a lock.
 */
#include "jobs/Replacer.h"
#include "jobs/OfficeEngines.h"
#include "jobs/Preview.h"

#include "engines/EncodedRewrite.h"
#include "engines/RegexReplacer.h"
#include "engines/ResultCodes.h"
#include "platform/FileInfo.h"
#include "platform/Files.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vrx::jobs {

using namespace engines;

namespace {

// Runs engine on a plain file: on its bytes as they stand, or, for a file in a Unicode
// encoding, through its UTF-8 text with an engine of the same request made for the working
// copy (no backup, no undo: the file itself is replaced by engine's own steps).
template <class Engine, class MakeUnicode>
void processInEncoding(Engine& engine, const std::string& path, const std::optional<TDetectedEncoding>& encoding,
                       bool changesFiles, TFileReport& result, MakeUnicode makeUnicode)
{
    // A file whose encoding could not be determined also takes the direct branch, so the engine
    // itself meets the problem and gives the reason. makeUnicode is called only when a second
    // engine is needed.
    if (encoding && encoding->encoding != TextEncoding::Bytes) {
        const auto unicode = makeUnicode();
        TEncodedRewrite rewrite;
        result.Status = rewrite.Run(engine, path, *encoding, changesFiles, [&](const std::string& work) {
            return TWorkResult{unicode->ProcessFile(work), unicode->ReplaceCount};
        });
        result.Reason = EncodedReason(rewrite, engine, *unicode);
    } else {
        result.Status = engine.ProcessFile(path);
        result.Reason = engine.Reason;
    }
    // Size and count come from the outer engine in both branches, even where the inner one did the
    // counting.
    result.SizeBefore = engine.FileSize;
    result.Count = engine.ReplaceCount;
}

}  // namespace

// Chooses the flags by result code. The status marks share two bits: unchanged (0xC0) has the bits
// of both successful (0x40) and failed (0x80), so a reader must compare the whole mark and not
// test one bit. Unsupported and protected files get a size but no mark; a file that was not found
// is also to be removed from the panel.
TFileResult PanelReport(int status, std::int64_t sizeAfter)
{
    TFileResult report;
    switch (status) {
    case kResultSuccessful:
    case kResultUnchanged:
    case kResultNotSupported:
    case kResultProtected:
        report.flags = kResultUnchoose | kResultNewSize;
        if (status == kResultSuccessful) report.flags |= kStatusSuccessful;
        if (status == kResultUnchanged) report.flags |= kStatusUnchanged;
        report.newSize = sizeAfter;
        break;
    case kResultNotFound: report.flags = kResultUnchoose | kResultRemove | kStatusFailed; break;
    default: report.flags = kResultUnchoose | kStatusFailed; break;
    }
    return report;
}

TReplacer::TReplacer(TReplacerHost& host, TReplaceJob job, const TUserParameters* parameters,
                     TDocumentEngineFactory documentEngines)
    : host_(host), job_(std::move(job)), parameters_(parameters), factory_(std::move(documentEngines))
{
    // Checked here as well because TReplaceJob is an open struct that can be filled without
    // PrepareReplaceJob.
    if (!IsReplaceMode(job_.Mode)) throw std::invalid_argument("unknown replace mode " + std::to_string(job_.Mode));
    if (job_.Request.Find.empty()) throw std::invalid_argument("the replace request has no find text");
    // A first part as long as the whole find text is allowed: that is the split with an empty
    // ending.
    if (job_.Mode == kModeInsertBetween &&
        (job_.FirstPartLen < 1 || job_.FirstPartLen > job_.Request.FindLen()))
        throw std::invalid_argument("insert between needs a first part within the find text");
    // An empty factory means the Office engines, not a run without document support.
    if (!factory_) factory_ = OfficeDocumentFactory;
}

TReplacer::~TReplacer() = default;

void TReplacer::Start()
{
    // The message is ignored here because Failure() reads it from the frame.
    frame_.Start([this] { run(); }, [this](const std::string&) { runFailed(); });
}

void TReplacer::Wait() { frame_.Wait(); }

void TReplacer::Execute()
{
    frame_.Execute([this] { run(); }, [this](const std::string&) { runFailed(); });
}

void TReplacer::runFailed()
{
    // Stored before the host is told, so a host that asks for FinalState() inside OnRunEnded gets
    // the final value.
    finalState_.store(kFinalFailed);
    host_.OnRunEnded(kFinalFailed);
}

// Handles one file from the first notice to the queued outcome. At most one of the two text
// engines works on it: lfText is null when the job has no LF variant, and then plain files all go
// to crLfText.
void TReplacer::processFile(const TChosenFile& item, TTextReplacer& crLfText, TTextReplacer* lfText,
                            TDocumentKindLists& kinds,
                            std::unique_ptr<TDocumentReplacer> (&documents)[4], TResultQueue& results)
{
    const std::string original = item.path();
    results.Before(original);
    currentDone_.store(0, std::memory_order_relaxed);
    const auto info = os::fileInfo(original);
    // A file that cannot be looked up shows size 0 and still goes to an engine, which supplies the
    // real result.
    currentSize_.store(info ? info->size : 0, std::memory_order_relaxed);
    // A preview works on a copy; the rest of this function never sees the original then.
    std::optional<TPreviewCopy> preview;
    if (preview_ != nullptr) preview.emplace(original);
    const std::string& path = preview ? preview->enginePath() : original;

    TFileReport result;
    result.Status = kResultFailed;
    const TDocumentKind kind = kinds.DocumentKind(item.name);
    const auto step = [&] {
        if (preview && !preview->ok()) {
            result.Reason = SystemReason("no private copy to preview on", errno);
        } else if (job_.Regex) {
            processWithRegex(path, kind, result);
        } else if (kind == TDocumentKind::Plain) {
            // Typed line breaks follow the file's own line ending.
            const bool lf = lfText != nullptr && !UsesCrLfLineEnds(path);
            TTextReplacer& text = lf ? *lfText : crLfText;
            // Must match the engine chosen above: the Unicode request and first part length below
            // have to come from the same variant of the texts.
            const TReplaceJob& job = lf ? *job_.LfJob : job_;
            // The engine leaves these alone for a file it cannot open; do not report the last file's.
            text.FileSize = 0;
            text.ReplaceCount = 0;
            text.Reason = {};
            const auto encoding = DetectFileEncoding(path, job_.DetectUtf16WithoutMark);
            if (encoding)
                result.Encoding = encoding->encoding == TextEncoding::Bytes ? job_.UnmarkedEncoding : EncodingName(*encoding);
            processInEncoding(text, path, encoding, job_.Mode != kModeJustFind, result, [&] {
                auto unicode = std::make_unique<TTextReplacer>(&frame_.StopFlag(), job_.Mode, &job.UnicodeRequest, false);
                unicode->FirstPartLen = job.UnicodeFirstPartLen;
                unicode->Progress = &currentDone_;
                return unicode;
            });
        } else {
            // Plain was handled above, so the other kinds must have the values 1 to 4 to fit the
            // four slots: kind 1 uses slot 0. A new document kind needs a larger array here and in
            // run.
            auto& engine = documents[static_cast<int>(kind) - 1];
            if (!engine) {
                // Made on first use: a document engine may start an office program.
                const TEngineSetup setup{&frame_.StopFlag(), job_.Mode, &job_.Request, job_.CreateBackup, job_.FirstPartLen,
                                         parameters_};
                engine = factory_(kind, setup);
                // A kind the factory has no engine for gets a placeholder, kept in the slot so the
                // factory is not asked again for each file.
                if (!engine) engine = std::make_unique<TUnsupportedDocument>();
            }
            result.Status = engine->ProcessFile(path);
            result.SizeBefore = engine->FileSize();
            result.Count = engine->ReplaceCount();
            result.Extra = engine->Extra();
            result.Reason = engine->Reason();
        }
    };
    const auto error = CatchFileStep(step);
    // Taken even after an error, so that a rewrite left on a shared engine cannot be attached to
    // the next file's outcome.
    std::unique_ptr<TPendingRewrite> pending = crLfText.TakePending();
    if (!pending && lfText != nullptr) pending = lfText->TakePending();
    if (error) {
        // The file fails with the message (and keeps its content); the run goes on with the next.
        pending.reset();
        // A fresh report drops the size, count and encoding that the failed step may already have
        // filled in.
        result = TFileReport{};
        result.Status = kResultFailed;
        result.Reason = EngineReason(*error);
    }
    if (preview && preview->copied()) preview_->OnPreview(original, path, kind, result.Status);
    // Reported while a preview's copy still exists: its size is the one shown.
    results.Add(TQueuedOutcome{path, result}, std::move(pending));
}

// Deals with one file in a regular-expression run. The engine is new each time, so no count or
// reason needs resetting, and DeferPlacing is not set on it.
void TReplacer::processWithRegex(const std::string& path, TDocumentKind kind, TFileReport& result)
{
    if (kind != TDocumentKind::Plain) {
        result.Status = kResultNotSupported;
        result.Reason = EngineReason("a regular expression reads plain text files only");
        return;
    }
    TRegexReplacer engine(&frame_.StopFlag(), *job_.Regex, job_.RegexReplacement.get(), job_.CreateBackup, job_.RegexReach);
    engine.Progress = &currentDone_;
    engine.Undo = undo_;
    const auto encoding = DetectFileEncoding(path, job_.DetectUtf16WithoutMark);
    // Plain "bytes" is enough here, since PrepareReplaceJob refuses a regular expression together
    // with the DOS character set.
    if (encoding) result.Encoding = encoding->encoding == TextEncoding::Bytes ? "bytes" : EncodingName(*encoding);
    processInEncoding(engine, path, encoding, job_.Mode != kModeJustFind, result, [&] {
        auto unicode = std::make_unique<TRegexReplacer>(&frame_.StopFlag(), *job_.Regex, job_.RegexReplacement.get(),
                                                        false, job_.RegexReach);
        unicode->Progress = &currentDone_;
        return unicode;
    });
}

// Body of the worker for both Start and Execute. Engines and queue are locals, so they are gone
// before job_, whose requests the engines point to.
void TReplacer::run()
{
    // Back to 0, which means running, in case the worker is started again.
    finalState_.store(0);
    TDocumentKindLists kinds;
    TTextReplacer text(&frame_.StopFlag(), job_.Mode, &job_.Request, job_.CreateBackup);
    text.FirstPartLen = job_.FirstPartLen;
    text.Progress = &currentDone_;
    text.Undo = undo_;
    std::optional<TTextReplacer> lfText;
    if (job_.LfJob) {
        lfText.emplace(&frame_.StopFlag(), job_.Mode, &job_.LfJob->Request, job_.CreateBackup);
        lfText->FirstPartLen = job_.LfJob->FirstPartLen;
        lfText->Progress = &currentDone_;
        lfText->Undo = undo_;
    }
    std::unique_ptr<TDocumentReplacer> documents[4];
    TResultQueue results(host_, PanelReport,
                         [this](const TQueuedOutcome&) { filesDone_.fetch_add(1, std::memory_order_relaxed); });
    // Changed files wait for a group flush when the host can take their outcomes late; a
    // preview shows each copy as soon as it is made, so it keeps one flush per file.
    text.DeferPlacing = results.Grouping() && preview_ == nullptr;
    if (lfText) lfText->DeferPlacing = text.DeferPlacing;

    TChosenFile item;
    bool have = host_.OnGetNextFile(item);
    // The stop flag is looked at after the next file was fetched, so a stopped run may have taken
    // one file from the host that it never works on.
    while (have && !frame_.StopRequested()) {
        processFile(item, text, lfText ? &*lfText : nullptr, kinds, documents, results);
        // Cleared so that nothing of the last file remains in fields the host does not set.
        item = TChosenFile{};
        have = host_.OnGetNextFile(item);
    }
    // Outcomes still held for a group must reach the host before it hears that the run ended, also
    // after a stop.
    results.Flush();
    // A stop asked for during the last file still counts as stopped, although no file was left.
    const int state = frame_.StopRequested() ? kFinalStopped : kFinalCompleted;
    finalState_.store(state);
    host_.OnRunEnded(state);
}

}  // namespace vrx::jobs
