/*
 * runOperation builds the list of chosen paths and a ScriptedHost, passes both to
 * StartFileOperation and then copies what they gathered into a RunRecord. The host draws paths
 * from the list and writes each reported result back to it, while questions, notices and reports
 * stay in the host. The request builders fill in the usual requests, and snapshotTree gives folder
 * trees a form that can be compared with ==.
 */
#pragma once
// Runs file operations the way the program does (StartFileOperation over chosen paths) with a
// Host that answers from a script and records every question, message and entry report.

#include "fileops/ChosenPathList.h"
#include "fileops/OperationHost.h"
#include "fileops/Operations.h"
#include "fileops/StartFileOperation.h"

#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vrx::fileops::test {

class ScriptedHost : public OperationHost {
public:
    // The host keeps a reference to the list, which must therefore outlive it.
    explicit ScriptedHost(ChosenPathList& chosen, std::deque<Answer> answers = {})
        : chosen_(chosen), answers_(std::move(answers))
    {
    }

    bool nextChosenFile(TChosenFile& out) override { return chosen_.next(out); }
    void reportFileResult(const TChosenFile&, const EntryReport& report) override
    {
        chosen_.report(report.result);
        reports.push_back(report);
    }
    // Answers are used up in the order of the questions, whatever their type. The question is
    // recorded before the script is looked at, so one that found no answer still shows up in
    // questions.
    Answer ask(const Question& question) override
    {
        questions.push_back(question);
        if (answers_.empty()) return Answer::Cancel;  // an unexpected question ends the run
        const Answer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    void notify(const Notice& notice) override { notices.push_back(notice); }
    // Blocks until the worker has finished. onStart runs before start(), so a test can still set
    // up the worker there.
    void runWorker(TOperations& worker) override
    {
        worker_ = &worker;
        if (onStart) onStart(worker);
        worker.start();
        worker.wait();
        // Taken after wait(), so progress and flags are the ones the worker ended with.
        lastProgress = worker.progress().snapshot();
        finalFlags = worker.answerFlags();
        worker_ = nullptr;
    }

    std::vector<Question> questions;
    std::vector<Notice> notices;
    std::vector<EntryReport> reports;
    ProgressSnapshot lastProgress;
    std::uint32_t finalFlags = 0;
    std::function<void(TOperations&)> onStart;
    // Above zero after a run when fewer questions were asked than the script had answers for.
    std::size_t answersLeft() const { return answers_.size(); }

private:
    ChosenPathList& chosen_;
    std::deque<Answer> answers_;
    TOperations* worker_ = nullptr;
};

// Holds everything by value, because the list and the host are locals of runOperation and are gone
// when it returns.
struct RunRecord {
    FileOperationRun run;
    std::vector<Question> questions;
    std::vector<Notice> notices;
    std::vector<EntryReport> reports;
    std::vector<TFileResult> results;
    ProgressSnapshot progress;
    std::uint32_t answerFlags = 0;
};

// Options that ask every question (the program's defaults).
inline constexpr std::uint32_t kAskEverything = kOptionAskOverwrite | kOptionAskReadOnly | kOptionAskHiddenSystem;

inline RunRecord runOperation(FileOperationRequest request, const std::vector<std::string>& paths,
                              std::deque<Answer> answers = {},
                              const std::function<void(TOperations&)>& onStart = {})
{
    ChosenPathList chosen(paths);
    // Only an empty source folder is filled in; a test that sets its own keeps it.
    if (request.sourceFolder.empty()) request.sourceFolder = chosen.commonFolder();
    ScriptedHost host(chosen, std::move(answers));
    host.onStart = onStart;
    RunRecord record;
    record.run = StartFileOperation(request, chosen, host);
    record.questions = host.questions;
    record.notices = host.notices;
    record.reports = host.reports;
    // The results come from the list, where reportFileResult put them, and not from the host.
    record.results = chosen.results();
    record.progress = host.lastProgress;
    record.answerFlags = host.finalFlags;
    return record;
}

inline FileOperationRequest copyRequest(const std::string& target, std::uint32_t options = kAskEverything)
{
    FileOperationRequest request;
    request.kind = OperationKind::Copy;
    request.targetText = target;
    request.options = options;
    return request;
}

inline FileOperationRequest moveRequest(const std::string& target, std::uint32_t options = kAskEverything)
{
    FileOperationRequest request = copyRequest(target, options);
    request.kind = OperationKind::Move;
    return request;
}

inline FileOperationRequest deleteRequest(std::uint32_t options = kAskEverything)
{
    FileOperationRequest request;
    request.kind = OperationKind::Delete;
    request.options = options;
    return request;
}

// A folder tree as comparable values: type, permission bits, modification time, contents.
struct NodeState {
    char type = '?';        // f file, d folder, l link
    mode_t mode = 0;
    long long mtimeNs = 0;
    std::string content;    // file contents or link text
    // Compares all four fields, so a difference of one nanosecond in the time already makes two
    // nodes unequal.
    bool operator==(const NodeState&) const = default;
};
std::map<std::string, NodeState> snapshotTree(const std::string& root);

// Names in a folder that a copy under way would have left behind.
std::vector<std::string> leftoverPartials(const std::string& folder);

void setMtime(const std::string& path, long long unixSeconds);

}  // namespace vrx::fileops::test
