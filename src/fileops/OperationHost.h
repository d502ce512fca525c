#pragma once
// The narrow interface through which a file-operation worker reaches its user: the chosen
// files, the result of each, questions with their "all" answers, and message boxes. Texts are
// passed as interface text ids plus their arguments; the client formats them in its language.
// Progress is not pushed: the client polls TOperations::progress() a few times a second.

#include "core/ChosenFile.h"
#include "fileops/FileOperationTypes.h"
#include "platform/FileInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vrx::fileops {

class TOperations;

// What the overwrite question shows of a file: "   " + size + " bytes, " + last-write time.
struct FileDescription {
    std::int64_t size = 0;
    os::FileTime writeTime = 0;
};

// One question of the confirmation dialog.
struct Question {
    QuestionType type = QuestionType::StepError;
    int group = kGroupCopy;     // kGroupCopy, kGroupFolder, kGroupDelete
    int step = 0;               // kStep*: shown after the error caption of a StepError
    int error = 0;              // errno of a failed step (0 when none)
    bool deleting = false;      // Protected: the deleting form (61) rather than overwriting (64)
    int captionId = 0;          // 148, 68 or 69 (+ step), 52, 146
    int messageId = 0;          // 63, 62, 61 or 64, 66, 70
    int reasonId = 0;           // Protected: 59 or 60; StepError: 67 for a failed trash move, else 0
    std::string firstPath;      // the target (Overwrite) or the file or folder concerned
    std::string secondPath;     // Overwrite: the source
    FileDescription firstFile;  // Overwrite: the existing target
    FileDescription secondFile; // Overwrite: the source
    std::string systemText;     // the system's text for error (StepError, CreateFolder)
};

// The answers a question offers, in the dialog's layout order.
std::vector<Answer> offeredAnswers(QuestionType type);

enum class NoticeIcon { Information, Warning, Error };

// A message box that needs no answer.
struct Notice {
    NoticeIcon icon = NoticeIcon::Warning;
    int textId = 0;             // 54, 71, 125, 126 (with argument for its %s), or 0
    std::string argument;
    std::string caption;        // a fixed caption such as "WRITE TO FILE: Error 28"; empty: the program's
    int error = 0;              // when textId is 0 the message is the system's text for this errno
    std::string systemText;
};

// How one chosen entry ended.
enum class EntryOutcome {
    Done,        // everything in it was carried out
    Skipped,     // left alone by an answer or by the overwrite mode
    Failed,      // at least one step failed
    Cancelled,   // the run stopped while the entry was under way
};

struct EntryReport {
    TFileResult result;          // what the chosen-file walk receives (the kind's flags)
    EntryOutcome outcome = EntryOutcome::Done;
    std::string source;
    std::string target;          // the final target path (empty for delete and the Basket kinds)
    int error = 0;               // the first errno that made the entry fail
    std::int64_t filesDone = 0;  // files (and links) of the entry carried out, skipped, failed
    std::int64_t filesSkipped = 0;
    std::int64_t filesFailed = 0;
};

// Calls marked "worker" come from the worker's thread; a GUI runs them on its own thread while
// the worker waits (a blocking queued call), so no answer can race with the next step.
class OperationHost {
public:
    virtual ~OperationHost() = default;

    // worker: the next chosen entry (the panel walk's NextChosenFile), false when none is left.
    virtual bool nextChosenFile(TChosenFile& out) = 0;
    // worker: the entry last returned is finished; pass report.result to ReportFileResult.
    virtual void reportFileResult(const TChosenFile& entry, const EntryReport& report) = 0;
    // worker: ask and wait. Esc or closing the dialog must answer Cancel.
    virtual Answer ask(const Question& question) = 0;
    // worker, and the starting thread (StartFileOperation): a message box.
    virtual void notify(const Notice& notice) = 0;
    // worker: its last call; the progress window closes itself on it.
    virtual void runEnded() {}

    // Starting thread: start the worker (worker.start()), show progress until it has ended and
    // return. Cancel in the progress window calls worker.requestStop() and waits. The default
    // runs the worker on the calling thread.
    virtual void runWorker(TOperations& worker);
};

}  // namespace vrx::fileops
