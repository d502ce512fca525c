#include "jobs/Replacer.h"
#include "jobs/OfficeEngines.h"
#include "jobs/Preview.h"

#include "engines/EncodedRewrite.h"
#include "engines/RegexReplacer.h"
#include "engines/ResultCodes.h"
#include "platform/FileInfo.h"
#include "platform/Files.h"

#include <cerrno>
#include <optional>
#include <stdexcept>

namespace vrx::jobs {

using namespace engines;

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
    if (!IsReplaceMode(job_.Mode)) throw std::invalid_argument("unknown replace mode " + std::to_string(job_.Mode));
    if (job_.Request.Find.empty()) throw std::invalid_argument("the replace request has no find text");
    if (job_.Mode == kModeInsertBetween &&
        (job_.FirstPartLen < 1 || job_.FirstPartLen > job_.Request.FindLen()))
        throw std::invalid_argument("insert between needs a first part within the find text");
    if (!factory_) factory_ = OfficeDocumentFactory;
}

TReplacer::~TReplacer()
{
    if (thread_.joinable()) {
        Terminate();
        thread_.join();
    }
}

void TReplacer::Start()
{
    if (thread_.joinable()) throw std::logic_error("the replace worker is already running");
    thread_ = std::thread([this] { Execute(); });
}

void TReplacer::Wait()
{
    if (thread_.joinable()) thread_.join();
}

void TReplacer::processFile(const TChosenFile& item, TTextReplacer& text, TDocumentKindLists& kinds,
                            std::unique_ptr<TDocumentReplacer> (&documents)[4])
{
    const std::string original = item.path();
    currentDone_.store(0, std::memory_order_relaxed);
    const auto info = os::fileInfo(original);
    currentSize_.store(info ? info->size : 0, std::memory_order_relaxed);
    // A preview works on a copy; the rest of this function never sees the original then.
    std::optional<TPreviewCopy> preview;
    if (preview_ != nullptr) preview.emplace(original);
    const std::string& path = preview ? preview->enginePath() : original;

    TFileReport result;
    result.Status = kResultFailed;
    const TDocumentKind kind = kinds.DocumentKind(item.name);
    if (preview && !preview->ok()) {
        result.Reason = SystemReason("no private copy to preview on", errno);
    } else if (job_.Regex) {
        processWithRegex(path, kind, result);
    } else if (kind == TDocumentKind::Plain) {
        // The engine leaves these alone for a file it cannot open; do not report the last file's.
        text.FileSize = 0;
        text.ReplaceCount = 0;
        text.Reason = {};
        const auto encoding = DetectFileEncoding(path, job_.DetectUtf16WithoutMark);
        if (encoding)
            result.Encoding = encoding->encoding == TextEncoding::Bytes ? job_.UnmarkedEncoding : EncodingName(*encoding);
        if (encoding && encoding->encoding != TextEncoding::Bytes) {
            TTextReplacer unicode(&stop_, job_.Mode, &job_.UnicodeRequest, false);
            unicode.FirstPartLen = job_.UnicodeFirstPartLen;
            unicode.Progress = &currentDone_;
            TEncodedRewrite rewrite;
            result.Status = rewrite.Run(text, path, *encoding, job_.Mode != kModeJustFind, [&](const std::string& work) {
                const int status = unicode.ProcessFile(work);
                return TWorkResult{status, unicode.ReplaceCount};
            });
            result.Reason = EncodedReason(rewrite, text, unicode);
        } else {
            result.Status = text.ProcessFile(path);
            result.Reason = text.Reason;
        }
        result.SizeBefore = text.FileSize;
        result.Count = text.ReplaceCount;
    } else {
        auto& engine = documents[static_cast<int>(kind) - 1];
        if (!engine) {
            // Made on first use: a document engine may start an office program.
            const TEngineSetup setup{&stop_, job_.Mode, &job_.Request, job_.CreateBackup, job_.FirstPartLen,
                                     parameters_};
            engine = factory_(kind, setup);
            if (!engine) engine = std::make_unique<TUnsupportedDocument>();
        }
        result.Status = engine->ProcessFile(path);
        result.SizeBefore = engine->FileSize();
        result.Count = engine->ReplaceCount();
        result.Extra = engine->Extra();
        result.Reason = engine->Reason();
    }
    // Failed files keep their content, so their size now is still worth showing.
    result.SizeAfter = result.Status == kResultNotFound ? -1 : os::fileSize64(path);
    if (preview && preview->copied()) preview_->OnPreview(original, path, kind, result.Status);
    host_.OnFileStatus(PanelReport(result.Status, result.SizeAfter));
    host_.OnFileResult(result);
    filesDone_.fetch_add(1, std::memory_order_relaxed);
}

void TReplacer::processWithRegex(const std::string& path, TDocumentKind kind, TFileReport& result)
{
    if (kind != TDocumentKind::Plain) {
        result.Status = kResultNotSupported;
        result.Reason = EngineReason("a regular expression reads plain text files only");
        return;
    }
    TRegexReplacer engine(&stop_, *job_.Regex, job_.RegexReplacement.get(), job_.CreateBackup, job_.RegexReach);
    engine.Progress = &currentDone_;
    const auto encoding = DetectFileEncoding(path, job_.DetectUtf16WithoutMark);
    if (encoding && encoding->encoding != TextEncoding::Bytes) {
        TRegexReplacer unicode(&stop_, *job_.Regex, job_.RegexReplacement.get(), false, job_.RegexReach);
        unicode.Progress = &currentDone_;
        TEncodedRewrite rewrite;
        result.Status = rewrite.Run(engine, path, *encoding, job_.Mode != kModeJustFind, [&](const std::string& work) {
            const int status = unicode.ProcessFile(work);
            return TWorkResult{status, unicode.ReplaceCount};
        });
        result.Reason = EncodedReason(rewrite, engine, unicode);
    } else {
        result.Status = engine.ProcessFile(path);
        result.Reason = engine.Reason;
    }
    result.SizeBefore = engine.FileSize;
    result.Count = engine.ReplaceCount;
}

void TReplacer::Execute()
{
    finalState_.store(0);
    TDocumentKindLists kinds;
    TTextReplacer text(&stop_, job_.Mode, &job_.Request, job_.CreateBackup);
    text.FirstPartLen = job_.FirstPartLen;
    text.Progress = &currentDone_;
    std::unique_ptr<TDocumentReplacer> documents[4];

    TChosenFile item;
    bool have = host_.OnGetNextFile(item);
    while (have && !stop_.load()) {
        processFile(item, text, kinds, documents);
        item = TChosenFile{};
        have = host_.OnGetNextFile(item);
    }
    const int state = stop_.load() ? kFinalStopped : kFinalCompleted;
    finalState_.store(state);
    host_.OnRunEnded(state);
}

}  // namespace vrx::jobs
