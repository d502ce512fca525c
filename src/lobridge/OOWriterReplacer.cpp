/*
 * Takes one document through the suite: check the file, load it, search and act, back it up, store
 * it and close it. Stage is set ahead of each step and stays there when the step fails, which is
 * how a caller learns how far the file got. A SuiteFailure while searching, saving or closing
 * becomes a failed result in run, and run as a whole goes through ContainFailures. SetBatch, when
 * used, must come before ProcessFile.
 */
#include "lobridge/OOWriterReplacer.h"

#include "core/UserParameters.h"
#include "documents/DocumentEdit.h"
#include "engines/ResultCodes.h"
#include "lobridge/OpenOfficeWriter.h"
#include "lobridge/SuiteDocumentStart.h"
#include "platform/Files.h"

namespace vrx::lobridge {

bool BackupWanted(const TUserParameters* parameters)
{
    // With no entry in either list the answer is yes, and a value that does not read as a boolean
    // also counts as yes, so only a clear "no" turns backups off.
    if (!parameters || (!parameters->Values.find("CreateBackUpCopy") && !parameters->Defaults.find("CreateBackUpCopy")))
        return true;
    return TextToBool(parameters->GetValue("CreateBackUpCopy")).value_or(true);
}

TOOWriterReplacer::TOOWriterReplacer(const std::atomic<bool>* owner, int mode, const engines::TReplaceRequest* request,
                                     const TUserParameters* parameters, std::shared_ptr<OfficeSuite> suite)
    : TBaseReplacer(owner), Mode(mode), request_(request), suite_(std::move(suite))
{
    CreateBackup = BackupWanted(parameters);
}

void TOOWriterReplacer::SetBatch(int pairCount, documents::TBatchPairReader reader)
{
    PairCount = pairCount;
    batch_ = std::move(reader);
    Mode = documents::kModeBatch;
}

int TOOWriterReplacer::ProcessFile(const std::string& fileName)
{
    ReplaceCount = 0;
    Reason = {};
    return ContainFailures(*this, [&] { return run(fileName); });
}

int TOOWriterReplacer::run(const std::string& fileName)
{
    Stage = kWriterStageStart;
    FileSize = os::fileSize64(fileName);
    if (FileSize < 0) {
        FileSize = 0;
        return engines::kResultFailed;
    }
    // Asked before the suite is touched, and for every mode, even one that only counts.
    if (!documents::CanChangeDocument(fileName)) return engines::kResultProtected;

    Stage = kWriterStageSuite;
    if (!suite_) return engines::kResultFailed;
    TOpenOfficeWriter writer(*suite_);
    // Without the suite nothing can be searched: the file failed, it is not "unchanged".
    if (!writer.HasDesktop()) {
        Fail(engines::EngineReason(writer.Error()));
        return engines::kResultFailed;
    }
    writer.Mode = Mode;
    Stage = kWriterStageLoading;
    if (!writer.Load(fileName)) {
        Fail(engines::EngineReason(writer.Error()));
        return engines::kResultFailed;
    }

    int result = engines::kResultSuccessful;
    try {
        Stage = kWriterStageSearching;
        if (batch_) {
            for (int i = 1; i <= PairCount; ++i) {
                // Stopping is thrown as a suite failure so that it takes the same way out: Store
                // is not reached, and the document is still closed below.
                if (IsAborted()) throw SuiteFailure("stopped");
                const documents::TDocumentPair pair = batch_(i);
                const std::string find = documents::WithoutLineFeeds(pair.Find);
                writer.Mode = documents::PairMode(pair);   // a row may insert before or after
                // A row with an empty find text is passed over, and only bit 1 of its flags is
                // handed on. The pairs act one after another on the same loaded document.
                if (!find.empty()) writer.FindAndAct(find, documents::WithoutLineFeeds(pair.Replace), pair.Flags & 1);
            }
        } else {
            // The request is read for the first file that gets this far and its texts are kept for
            // the later ones.
            if (!requestRead_ && request_) {
                const engines::TRequestTexts texts = engines::ReadReplaceRequest(*request_);
                flags_ = texts.Flags;
                find_ = texts.Find;
                replace_ = texts.Replace;
                requestRead_ = true;
            }
            switch (Mode) {
            case documents::kModeReplace: case documents::kModeDelete: case documents::kModeInsertAfter:
            case documents::kModeInsertBefore: case documents::kModeJustFind:
                if (IsAborted()) throw SuiteFailure("stopped");
                if (!find_.empty()) writer.FindAndAct(find_, replace_, flags_);
                break;
            default:
                // The document is left unstored but still closed, and the stage ends as finished.
                result = engines::kResultNotSupported;
            }
        }
        if (result == engines::kResultSuccessful) {
            ReplaceCount = writer.FoundTotal;
            Stage = kWriterStageSaving;
            if (writer.FoundTotal == 0) {
                result = engines::kResultUnchanged;
            } else if (Mode != documents::kModeJustFind) {
                // The backup has to succeed before Store writes over the file; when it fails, the
                // file keeps its old content.
                if (!MakeBackupCopy(fileName, FileSize)) result = engines::kResultFailed;
                else writer.Store();
            }
        }
    } catch (const SuiteFailure& e) {
        Fail(engines::EngineReason(e.what()));
        result = engines::kResultFailed;
    }
    if (result != engines::kResultFailed) Stage = kWriterStageFinished;
    // Closing has its own guard because it also runs after a failure caught above, and because a
    // failure here must turn an otherwise good result into a failed one.
    try {
        writer.Close();
    } catch (const SuiteFailure& e) {
        Fail(engines::EngineReason(e.what()));
        result = engines::kResultFailed;
    }
    return result;
}

}  // namespace vrx::lobridge
