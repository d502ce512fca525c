// vrx copy / move / delete: the file-operation worker with the terminal as its Host.

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/FileRunCommand.h"
#include "core/Translator.h"
#include "fileops/ChosenPathList.h"
#include "fileops/NameMask.h"
#include "fileops/Operations.h"
#include "fileops/QuestionTexts.h"
#include "fileops/StartFileOperation.h"
#include "undo/UndoRecorder.h"
#include "platform/SystemCalls.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vrx::cli {

namespace {

using namespace vrx::fileops;

// What to do when a target exists, or when a delete meets a read-only file or a non-empty folder.
// Rename and Older are refused for delete.
enum class Policy { Ask, Skip, Overwrite, Rename, Older };

// The policy set here is only a start value: without --overwrite, runFileOperation() replaces it
// by Ask or Skip, depending on whether questions can be answered.
struct Options {
    Policy policy = Policy::Skip;
    bool json = false;
    bool trash = false;
    bool noUndo = false;
    bool nulSeparated = false;
    std::string filesFrom;
    std::vector<std::string> paths;
};

// Words are matched exactly, in lower case; no value means the word is unknown and the caller
// reports bad usage.
std::optional<Policy> parsePolicy(std::string_view text)
{
    if (text == "ask") return Policy::Ask;
    if (text == "skip") return Policy::Skip;
    if (text == "overwrite") return Policy::Overwrite;
    if (text == "rename") return Policy::Rename;
    if (text == "older") return Policy::Older;
    return std::nullopt;
}

// The text varies with the kind in step with the parser in runFileOperation(): --trash is shown
// and accepted for delete only, --no-undo for move and delete only.
void printHelp(OperationKind kind)
{
    if (kind == OperationKind::Delete) {
        std::cout << "Usage: vrx delete [OPTIONS] PATH...\n\n"
                     "Deletes files and folders (folders with everything in them), or moves them to the trash.\n"
                     "Links are deleted, never what they point to.\n\n"
                     "Options:\n"
                     "  --trash              move to the desktop's trash instead of deleting\n"
                     "  --overwrite POLICY   read-only files and non-empty folders: ask (the default on a\n"
                     "                       terminal), skip (keep them; the default otherwise), overwrite\n"
                     "                       (delete them without asking). With --trash and no --overwrite,\n"
                     "                       non-empty folders go to the trash without asking: nothing is lost\n";
    } else {
        const char* verb = kind == OperationKind::Copy ? "copy" : "move";
        std::cout << "Usage: vrx " << verb << " [OPTIONS] SOURCE... TARGET\n\n"
                  << (kind == OperationKind::Copy ? "Copies" : "Moves")
                  << " files and folders into the folder TARGET, or one source to the name TARGET\n"
                     "(a name mask such as '*.bak' renames each). Times, permissions and links are kept.\n"
                     "A TARGET that ends with \"/\", or follows more than one SOURCE, is a folder: when it\n"
                     "does not exist yet it is created (with any folders above it that are missing).\n\n"
                     "Options:\n"
                     "  --overwrite POLICY   existing targets: ask (the default on a terminal), skip (the\n"
                     "                       default otherwise), overwrite, rename (name[1].ext, ...),\n"
                     "                       older (overwrite only targets older than their source)\n";
    }
    std::cout << "  --files-from FILE    also the " << (kind == OperationKind::Delete ? "paths" : "sources")
              << " listed in FILE, one per line (- for standard input;\n"
                 "                       nothing is asked then)\n"
                 "  -0, --null           the names of that list end with NUL bytes (as vrx find -0 writes)\n"
              << (kind == OperationKind::Copy ? ""
                  : kind == OperationKind::Move
                      ? "  --no-undo            keep no way back (by default 'vrx undo' moves the files back;\n"
                        "                       a move that replaced a file cannot be taken back)\n"
                      : "  --no-undo            with --trash: keep no way back (by default 'vrx undo' brings\n"
                        "                       the files back from the trash)\n")
              << 
                 "  --json               one JSON object per entry\n"
                 "  --help               this text\n\n"
                 "Exit status: 0 when no entry failed, 1 when some failed or the run was stopped,\n"
                 "2 for bad usage or bad input.\n\n"
                 "Examples:\n";
    switch (kind) {
    case OperationKind::Copy:
        std::cout << "  vrx copy --overwrite older src/ ~/backup/\n"
                     "  vrx copy notes.txt '*.bak'\n";
        break;
    case OperationKind::Move:
        std::cout << "  vrx move a.jpg b.jpg ~/Pictures/2024/\n"
                     "  vrx move notes.txt old-notes.txt\n";
        break;
    default:
        std::cout << "  vrx delete --trash old-notes/\n"
                     "  vrx delete --overwrite overwrite old-notes/\n";
    }
}

// Captions mark their key with "&", which means nothing on a terminal: "&Yes" is shown as "Yes".
std::string withoutAmpersand(std::string text)
{
    std::erase(text, '&');
    return text;
}

// Turns CR LF into LF for the terminal. A CR that no LF follows is kept.
std::string lineBreaks(std::string text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

// The key of a button: the letter after "&" in its caption.
char accelerator(const std::string& caption)
{
    const auto amp = caption.find('&');
    if (amp == std::string::npos || amp + 1 >= caption.size()) return caption.empty() ? '?' : caption[0];
    // Lowered to match ask(), which lowers the typed letter too: "&Yes" gives 'y'. The cast to
    // unsigned char keeps negative values away from tolower, for which they are undefined.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[amp + 1])));
}

// The word is both the "status" value in JSON and the first column of the plain line, so scripts
// may depend on it. A finished delete reads "trashed" or "deleted" according to the trash option.
const char* outcomeWord(EntryOutcome outcome, OperationKind kind, bool trash)
{
    switch (outcome) {
    case EntryOutcome::Done:
        switch (kind) {
        case OperationKind::Copy: return "copied";
        case OperationKind::Move: return "moved";
        default: return trash ? "trashed" : "deleted";
        }
    case EntryOutcome::Skipped: return "skipped";
    case EntryOutcome::Failed: return "failed";
    case EntryOutcome::Cancelled: return "stopped";
    }
    return "?";
}

// Connects the operation to the terminal. runWorker() watches from the calling thread while
// results, questions and the end signal can arrive from the worker's side, hence two locks: one
// for the terminal and one for the end flag. The counters change under the terminal lock but are
// read without it, so read them only after the run.
class TerminalHost : public OperationHost {
public:
    // chosen and options are kept by reference and must outlive the host. With --json the bar is
    // never enabled.
    TerminalHost(ChosenPathList& chosen, const std::string& command, const Options& options, OperationKind kind,
                 bool interactive)
        : chosen_(chosen), command_(command), options_(options), kind_(kind), interactive_(interactive),
          bar_(!options.json)
    {
    }

    bool nextChosenFile(TChosenFile& out) override { return chosen_.next(out); }

    void reportFileResult(const TChosenFile&, const EntryReport& report) override
    {
        // The list gets the result before the terminal lock is taken, so this step does not wait
        // for terminal output.
        chosen_.report(report.result);
        const std::lock_guard lock(terminal_);
        // Without this the result would be printed onto the end of a bar still on screen.
        bar_.clear();
        ++entries_;
        // A cancelled entry counts as failed, so it alone is enough to make the exit status 1.
        if (report.outcome == EntryOutcome::Failed || report.outcome == EntryOutcome::Cancelled) ++failed_;
        if (report.outcome == EntryOutcome::Skipped) ++skipped_;
        if (report.outcome == EntryOutcome::Done) ++done_;
        const char* word = outcomeWord(report.outcome, kind_, options_.trash);
        if (options_.json) {
            std::cout << "{\"source\":" << jsonString(report.source);
            // "target" and "error" are left out when there is nothing to tell, so a reader of the
            // JSON must treat both keys as optional.
            if (!report.target.empty()) std::cout << ",\"target\":" << jsonString(report.target);
            std::cout << ",\"status\":" << jsonString(word) << ",\"files_done\":" << report.filesDone
                      << ",\"files_skipped\":" << report.filesSkipped << ",\"files_failed\":" << report.filesFailed;
            if (report.error != 0) std::cout << ",\"error\":" << jsonString(std::strerror(report.error));
            std::cout << "}\n";
        } else {
            // Pads the word to a column of 9: "copied" gets 3 blanks and "skipped" gets 2. The min
            // keeps the subtraction from going below 1, so a longer word would still be set off
            // from the path.
            std::string line = std::string(word) + std::string(9 - std::min<std::size_t>(8, std::strlen(word)), ' ') +
                               report.source;
            if (!report.target.empty() && report.outcome == EntryOutcome::Done) line += " -> " + report.target;
            // Tells of files left out inside an entry that as a whole was not skipped, such as a
            // folder copied except for 2 existing files: "(2 skipped)".
            if (report.filesSkipped > 0 && report.outcome != EntryOutcome::Skipped)
                line += " (" + std::to_string(report.filesSkipped) + " skipped)";
            if (report.error != 0) line += ": " + std::string(std::strerror(report.error));
            std::cout << line << "\n";
        }
        // Sends each line out as its entry ends, so a program reading through a pipe can follow
        // the run.
        std::cout.flush();
    }

    // Returns the answer for one question, either at once from the policy or by asking until a
    // listed key is typed. The run cannot go past the question until this returns.
    Answer ask(const Question& question) override
    {
        if (!interactive_) {
            // Without a terminal nothing can be asked: failing steps are skipped, folders not made.
            switch (question.type) {
            case QuestionType::StepError: return kSkip;
            case QuestionType::CreateFolder: return Answer::No;
            // Ask cannot get here: it is refused when given without a terminal, and the default is
            // then Skip. That leaves Yes for Overwrite, Rename and Older.
            default: return options_.policy == Policy::Skip ? Answer::No : Answer::Yes;
            }
        }
        // Held while the user thinks, so no result or notice is printed into the open question.
        // runWorker() only tries this lock, and so keeps watching for an interrupt meanwhile.
        const std::lock_guard lock(terminal_);
        bar_.clear();
        const TClassTranslator& texts = Translator();
        // The same list builds the choices shown and checks the key typed, so a shown key is a key
        // that works. If two answers shared a letter, the first in the list would win.
        const std::vector<Answer> answers = offeredAnswers(question.type);
        std::string choices;
        for (const Answer answer : answers) {
            const std::string caption = answerCaption(answer, question.type, texts);
            choices += std::string("  [") + accelerator(caption) + "] " + withoutAmpersand(caption);
        }
        const std::string caption = questionCaption(question, texts);
        for (;;) {
            std::cerr << "\n";
            if (!caption.empty()) std::cerr << withoutAmpersand(caption) << "\n";
            // Questions go to standard error, which keeps standard output free for results, also
            // under --json.
            std::cerr << lineBreaks(questionMessage(question, texts)) << "\n" << choices << "\n> " << std::flush;
            std::string line;
            // End of input or a read error cancels; asking again would loop for ever.
            if (!std::getline(std::cin, line)) return Answer::Cancel;
            // An empty line matches no answer, so Enter alone asks again. So does "yes", since the
            // line must be exactly one character long.
            const char key = line.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
            for (const Answer answer : answers)
                if (line.size() == 1 && accelerator(answerCaption(answer, question.type, texts)) == key) return answer;
        }
    }

    void notify(const Notice& notice) override
    {
        const std::lock_guard lock(terminal_);
        bar_.clear();
        std::string text = lineBreaks(noticeMessage(notice, Translator()));
        if (!notice.caption.empty()) text = notice.caption + ": " + text;
        // The system's reason is added for this one notice only; for others the message stands as
        // it is.
        if (notice.textId == text::kFolderNotDeleted && !notice.systemText.empty()) text += " (" + notice.systemText + ")";
        std::cerr << "vrx " << command_ << ": " << text << "\n";
    }

    // The flag is set under the lock and stays set, so runWorker() sees the end even if it comes
    // before its first wait.
    void runEnded() override
    {
        const std::lock_guard lock(endLock_);
        ended_ = true;
        endSignal_.notify_all();
    }

    // Starts the worker and stays until it has ended, passing on an interrupt and drawing the bar
    // in between.
    void runWorker(TOperations& worker) override
    {
        // Set up before the worker starts, so an interrupt during its first steps can be seen by
        // the first look below.
        const TInterruptWatch interrupts;
        worker.start();
        // The signal is looked at often (a fast run of small files would end before a slower
        // look saw it); the bar is drawn every 100 ms.
        for (int tick = 0;; ++tick) {
            {
                std::unique_lock lock(endLock_);
                // Serves as the loop's 5 ms pause as well as the end test: the lock is let go
                // while waiting, and the predicate rules out false wake-ups.
                if (endSignal_.wait_for(lock, std::chrono::milliseconds(5), [this] { return ended_; })) break;
            }
            // The second test makes the request go out once. It also leaves stopped_ false when
            // the worker had already been told to stop in some other way.
            if (interrupts.Requested() && !worker.stopRequested()) {
                stopped_ = true;
                worker.requestStop();
            }
            if (tick % 20 != 0) continue;
            // The snapshot is taken before the terminal lock is tried, so drawing uses one
            // consistent copy rather than reading progress under the lock.
            const ProgressSnapshot progress = worker.progress().snapshot();
            const std::unique_lock lock(terminal_, std::try_to_lock);   // not while a question waits
            if (lock.owns_lock()) bar_.update(progress.overallPercent, 100, progress.sourcePath);
        }
        // The end signal may come while the worker is still finishing, so wait for it fully before
        // the last clear and before the caller reads the counters.
        worker.wait();
        const std::lock_guard lock(terminal_);
        bar_.clear();
    }

    int entries() const { return entries_; }
    int done() const { return done_; }
    int skipped() const { return skipped_; }
    int failed() const { return failed_; }
    bool stopped() const { return stopped_; }

private:
    // Borrowed, as options_ is; both live in runFileOperation() and are declared before the host,
    // so they are destroyed after it.
    ChosenPathList& chosen_;
    std::string command_;
    const Options& options_;
    OperationKind kind_;
    bool interactive_;
    ProgressBar bar_;
    // Guards the terminal, the bar and the entry counters. Code that prints takes it first and
    // then clears the bar.
    std::mutex terminal_;
    // Guards ended_ alone. It is separate from terminal_ so the end can be signalled and awaited
    // while a question holds the terminal.
    std::mutex endLock_;
    std::condition_variable endSignal_;
    bool ended_ = false;
    int entries_ = 0;
    int done_ = 0;
    int skipped_ = 0;
    int failed_ = 0;
    bool stopped_ = false;
};

// Makes the missing folders of an absolute path, top down; errno and false when one cannot be made.
bool makeFolders(const std::string& path)
{
    // For "/a/b/c" the levels are "/a", "/a/b" and then the whole path: the last search finds no
    // slash, and substr with npos takes everything. Starting at 1 skips the root.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string level = path.substr(0, slash);
        struct stat st {};
        if (os::stat(level.c_str(), &st) == 0) {
            // stat follows links, so a link to a folder is accepted as a level. Anything else that
            // is in the way is reported as ENOTDIR.
            if (!S_ISDIR(st.st_mode)) {
                errno = ENOTDIR;
                return false;
            }
        } else if (errno != ENOENT || (os::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST)) {
            // errno still holds the reason from stat or mkdir. EEXIST from mkdir does not lead
            // here, because another process may have made the folder since the stat.
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

std::string absolutePath(const std::string& path)
{
    namespace fs = std::filesystem;
    // Works on the text alone: the path need not exist and links are not resolved. In /home/u,
    // "a/../b/" becomes "/home/u/b/", and the loop below then drops the slash but leaves a lone
    // "/" as it is.
    std::string out = fs::absolute(fs::path(path)).lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// The shared body of copy, move and delete. It parses the options, settles the policy, splits off
// the target, gathers and checks the sources, makes a missing target folder, and then runs the
// request and sums up. Usage and source errors return before anything on disk is changed.
int runFileOperation(OperationKind kind, const char* command, int argc, char** argv)
{
    Options options;
    bool policyGiven = false;
    bool onlyPaths = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A lone "-" counts as a path, and so does everything after "--", which is how a name
        // starting with a dash is given. The empty test has to precede arg[0].
        if (onlyPaths || arg.empty() || arg[0] != '-' || arg == "-") {
            options.paths.emplace_back(arg);
        } else if (arg == "--") {
            onlyPaths = true;
        } else if (arg == "-0" || arg == "--null") {
            options.nulSeparated = true;
        } else if (arg == "--files-from" || arg.starts_with("--files-from=")) {
            if (arg == "--files-from") {
                if (i + 1 >= argc) return usageError(command, "--files-from needs a file name (- for standard input)");
                // Takes the next argument whatever it looks like, so that "-" for standard input
                // is not mistaken for an option.
                options.filesFrom = argv[++i];
            } else {
                options.filesFrom = arg.substr(std::strlen("--files-from="));
            }
            // Catches both "--files-from=" and an empty separate value; further down an empty
            // filesFrom means that no list was given.
            if (options.filesFrom.empty())
                return usageError(command, "--files-from needs a file name (- for standard input)");
        } else if (arg == "--help" || arg == "-h") {
            printHelp(kind);
            return kExitOk;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--trash" && kind == OperationKind::Delete) {
            options.trash = true;
        } else if (arg == "--no-undo" && kind != OperationKind::Copy) {
            // Copy never gets an undo recorder, so there the option falls through to the
            // unknown-option error, as --trash does outside delete.
            options.noUndo = true;
        } else if (arg == "--overwrite" || arg.starts_with("--overwrite=")) {
            std::string_view value;
            if (arg == "--overwrite") {
                if (i + 1 >= argc) return usageError(command, "--overwrite needs a value");
                value = argv[++i];
            } else {
                value = arg.substr(std::strlen("--overwrite="));
            }
            const auto policy = parsePolicy(value);
            if (!policy) return usageError(command, "--overwrite takes ask, skip, overwrite, rename or older");
            options.policy = *policy;
            // Remembered because a typed policy and a default one are treated differently: a typed
            // ask without a terminal is an error, and a typed policy turns off the special case
            // for folders going to the trash.
            policyGiven = true;
        } else {
            return usageError(command, "unknown option '" + std::string(arg) + "' (see --help)");
        }
    }
    // Standard input that brings the names cannot also bring the answers.
    const bool interactive = isatty(STDIN_FILENO) != 0 && options.filesFrom != "-";
    // Nobody can answer without a terminal, so the default falls back to leaving existing things
    // alone.
    if (!policyGiven) options.policy = interactive ? Policy::Ask : Policy::Skip;
    // These two compare with or rename around a target, and a delete has none.
    if (kind == OperationKind::Delete && (options.policy == Policy::Rename || options.policy == Policy::Older))
        return usageError(command, "delete takes --overwrite ask, skip or overwrite");
    if (options.policy == Policy::Ask && policyGiven && !interactive)
        return usageError(command, "--overwrite ask needs a terminal to read the answers from");

    if (options.nulSeparated && options.filesFrom.empty()) return usageError(command, "-0 goes with --files-from");
    std::string targetText;
    if (kind != OperationKind::Delete) {
        // With a list the sources may all come from it, so the target alone is enough on the
        // command line. Without one, at least a source and a target are needed.
        const std::size_t least = options.filesFrom.empty() ? 2 : 1;
        if (options.paths.size() < least) return usageError(command, "needs at least one source and a target");
        // A trailing "/" says "a folder", so keep it on the target.
        const std::string typed = options.paths.back();
        // The target is removed before the list is read. Listed names are added to the same
        // vector, so later on the last of them would be taken for the target.
        options.paths.pop_back();
        targetText = absolutePath(typed);
        // absolutePath() strips the slash, so "docs/" gets it back here. A target of "/" already
        // is one and is left alone.
        if (typed.size() > 1 && typed.back() == '/') targetText += '/';
    } else if (options.paths.empty() && options.filesFrom.empty()) {
        return usageError(command, "needs at least one path");
    }
    if (!options.filesFrom.empty()) {
        std::string error;
        // Listed names are added after the paths typed on the command line.
        if (!readNameList(options.filesFrom, options.nulSeparated, options.paths, error))
            return usageError(command, error);
        // A search that found nothing leaves nothing to do.
        if (options.paths.empty()) {
            // The totals line has the same form as after a real run. With --json nothing is
            // printed, since there is no entry to describe.
            if (!options.json) std::cout << "0 entries: 0 done, 0 skipped, 0 failed\n";
            return kExitOk;
        }
    }
    std::vector<std::string> sources;
    for (const std::string& path : options.paths) {
        // Looks at the last part as typed, since absolutePath() would resolve it away: "docs/.."
        // is refused here, while "docs/" has an empty last part and passes.
        const std::string name = std::filesystem::path(path).filename().string();
        if (name == "." || name == "..") return usageError(command, "refusing to work on '" + path + "'");
        const std::string absolute = absolutePath(path);
        // Catches other spellings of the root too: "/tmp/../" has an empty last part, passes the
        // test above and comes out as "/".
        if (absolute == "/") return usageError(command, "refusing to work on '/'");
        struct stat st {};
        // lstat looks at the link itself, so a link whose target is gone can still be copied,
        // moved or deleted. One name that cannot be used ends the command before any source is
        // worked on.
        if (os::lstat(absolute.c_str(), &st) != 0)
            return usageError(command, "cannot use '" + path + "': " + std::strerror(errno));
        sources.push_back(absolute);
    }

    // A target that can only be a folder is made when missing, as cp -r and mv users expect.
    if (kind != OperationKind::Delete) {
        const std::string folder = targetText.back() == '/' ? targetText.substr(0, targetText.size() - 1) : targetText;
        // A trailing slash always means a folder. Several sources mean one too, unless the last
        // part is a mask: "a b out" gives the folder out, but "a b *.bak" renames each. An empty
        // folder string stands for the root, which needs no making.
        const bool isFolder = !folder.empty() && (targetText.back() == '/' ||
            (sources.size() > 1 && !hasWildcards(std::filesystem::path(folder).filename().string())));
        struct stat st {};
        // Only a path that does not exist is made. Using lstat, a link that points nowhere counts
        // as existing and is left to the operation.
        if (isFolder && os::lstat(folder.c_str(), &st) != 0 && errno == ENOENT && !makeFolders(folder))
            return usageError(command, "cannot create the folder '" + folder + "': " + std::strerror(errno));
    }

    // Must run before the operation starts, because the host takes the wording of its questions
    // and notices from the translator.
    Translator().LoadDefaultTexts();
    ChosenPathList chosen(sources);
    TerminalHost host(chosen, command, options, kind, interactive);

    FileOperationRequest request;
    request.kind = kind;
    request.targetText = targetText;
    // Taken from the checked absolute sources, not from the paths as typed.
    request.sourceFolder = chosen.commonFolder();
    // Dot files are nothing special on a command line; the rest follows the policy.
    request.options = kOptionAskReadOnly;
    request.extraAnswerFlags = kAnswerHiddenYesAll;
    if (options.trash) request.options |= kOptionDeleteToTrash;
    // The trash keeps a folder whole, so it needs no confirmation of its own.
    if (options.trash && !policyGiven) request.extraAnswerFlags |= kAnswerDeleteFoldersAll;
    // Turns the policy into an overwrite mode plus answers given in advance. The flags are added
    // with |= so that those set above stay in force.
    switch (options.policy) {
    case Policy::Ask: request.overwriteMode = OverwriteMode::Ask; break;
    case Policy::Skip:
        request.overwriteMode = OverwriteMode::Skip;
        // Skip also has to cover read-only files and non-empty folders, which the overwrite mode
        // does not name.
        request.extraAnswerFlags |= kAnswerReadOnlyNoAll | kAnswerKeepFoldersAll;
        break;
    case Policy::Overwrite:
        request.overwriteMode = OverwriteMode::Overwrite;
        request.extraAnswerFlags |= kAnswerReadOnlyYesAll | kAnswerDeleteFoldersAll;
        break;
    // Adds no answers in advance, so further questions go to the host's ask().
    case Policy::Rename: request.overwriteMode = OverwriteMode::Autorename; break;
    case Policy::Older:
        // Older is Overwrite narrowed by kAnswerOnlyOlder. Unlike Overwrite it does not agree in
        // advance to deleting folders.
        request.overwriteMode = OverwriteMode::Overwrite;
        request.extraAnswerFlags |= kAnswerOnlyOlder | kAnswerReadOnlyYesAll;
        break;
    }

    // Moves and deletes to the trash can be taken back with vrx undo.
    std::unique_ptr<undo::TUndoRecorder> recorder;
    // The recorder is made only for runs that leave something to bring back: a plain delete and a
    // copy go without, and --no-undo turns it off.
    if (!options.noUndo && (kind == OperationKind::Move || (kind == OperationKind::Delete && options.trash)))
        recorder = std::make_unique<undo::TUndoRecorder>(kind == OperationKind::Move ? undo::UndoKind::Move
                                                                                      : undo::UndoKind::Trash);
    // Null when no record is kept. The request only borrows the recorder, which lives until this
    // function returns.
    request.undo = recorder.get();
    // Bad targets are bad input: StartFileOperation tells why and starts nothing.
    const FileOperationRun run = StartFileOperation(request, chosen, host);
    // Finished even when the run did not start, and before the notes are read, so notes added
    // while finishing are printed too.
    if (recorder) {
        recorder->Finish();
        for (const std::string& note : recorder->Notes()) std::cerr << "vrx " << command << ": undo: " << note << '\n';
    }
    // The reason has been given by then, so only the status is left to return.
    if (!run.started) return kExitUsage;
    // Left out under --json, where standard output carries one object per entry and no totals.
    if (!options.json)
        std::cout << host.entries() << (host.entries() == 1 ? " entry: " : " entries: ") << host.done() << " done, "
                  << host.skipped() << " skipped, " << host.failed() << " failed\n";
    if (host.stopped()) std::cerr << "vrx " << command << ": stopped\n";
    // stopped() is tested as well, because an interrupt can end the run between two entries with
    // none of them failed.
    return host.failed() > 0 || host.stopped() ? kExitSomeFailed : kExitOk;
}

}  // namespace

// The word passed along is the name used in error messages and notices. Parsing starts at argv[1],
// so argv[0] is not looked at.
int copyCommand(int argc, char** argv) { return runFileOperation(OperationKind::Copy, "copy", argc, argv); }
int moveCommand(int argc, char** argv) { return runFileOperation(OperationKind::Move, "move", argc, argv); }
int deleteCommand(int argc, char** argv) { return runFileOperation(OperationKind::Delete, "delete", argc, argv); }

}  // namespace vrx::cli
