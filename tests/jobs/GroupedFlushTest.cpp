// Workers whose host takes outcomes late: changed files wait for one flush of their group and
// are then put in place in order. The outcomes must be what one flush per file gives, none
// may be claimed before its rename, and a kill before the renames leaves only temporaries.

#include "engines/ResultCodes.h"
#include "jobs/Replacer.h"
#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace vrx {
namespace {

using namespace jobs;
using namespace engines;

struct Outcome {
    std::string path;
    int status;
    std::string contentThen;   // the file's content when its outcome arrived
    std::string reason;
};

class LateHost : public TReplacerHost {
public:
    LateHost(std::vector<std::string> paths, bool late) : paths_(std::move(paths)), late_(late) {}
    bool OnGetNextFile(TChosenFile& item) override
    {
        if (next_ >= paths_.size()) return false;
        item.folder = std::string(os::parentFolder(paths_[next_]));
        item.name = std::string(os::baseName(paths_[next_]));
        handedOut_.push_back(paths_[next_++]);
        return true;
    }
    void OnFileStatus(const TFileResult&) override {}
    void OnFileResult(const TFileReport& report) override
    {
        const std::string path = handedOut_[outcomes.size()];
        outcomes.push_back({path, report.Status, test::readFile(path), report.Reason.Describe()});
    }
    bool TakesResultsLater() const override { return late_; }

    std::vector<Outcome> outcomes;

private:
    std::vector<std::string> paths_;
    std::vector<std::string> handedOut_;
    size_t next_ = 0;
    bool late_;
};

TReplaceJob job(int mode, const std::string& find, const std::string& replace, bool backup = false)
{
    TReplaceInput input;
    input.Mode = mode;
    input.Find = find;
    input.Replace = replace;
    input.CaseSensitive = true;
    input.CreateBackup = backup;
    return PrepareReplaceJob(input);
}

std::vector<std::string> names(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(GroupedFlush, SameOutcomesAsOneFlushPerFileWithFarFewerFlushes)
{
    // 300 files (over one group of 256), some without a match, one listed twice and one hard
    // link to another: working on a file again must start from its new content.
    struct Run {
        std::vector<Outcome> outcomes;
        std::vector<std::string> contents;
        std::vector<std::string> folder;
        int fsyncs = 0;
        int syncfs = 0;
    };
    auto run = [](bool late) {
        test::TempDir dir;
        std::vector<std::string> paths;
        for (int i = 0; i < 300; ++i)
            paths.push_back(dir.write("f" + std::to_string(i) + ".txt", i % 7 == 0 ? "nothing" : "a cat here"));
        ::link(paths[1].c_str(), (dir / "linked.txt").c_str());
        paths.push_back(paths[5]);
        paths.push_back(dir / "linked.txt");
        test::FaultInjector faults;
        LateHost host(paths, late);
        TReplacer worker(host, job(kModeInsertToHead, "[head]", "", true));
        worker.Execute();
        Run r;
        r.outcomes = host.outcomes;
        for (const auto& p : paths) r.contents.push_back(test::readFile(p));
        r.folder = names(dir.path());
        r.fsyncs = faults.fsyncCalls();
        r.syncfs = faults.syncfsCalls();
        return r;
    };
    const Run once = run(false);
    const Run grouped = run(true);
    ASSERT_EQ(grouped.outcomes.size(), 302u);
    for (size_t i = 0; i < grouped.outcomes.size(); ++i) {
        EXPECT_EQ(grouped.outcomes[i].status, once.outcomes[i].status) << i;
        // Reported only once in place: the content seen then is the final one of that step.
        EXPECT_EQ(grouped.outcomes[i].contentThen, once.outcomes[i].contentThen) << i;
    }
    EXPECT_EQ(grouped.contents, once.contents);
    EXPECT_EQ(grouped.contents[5], "[head][head]a cat here");
    EXPECT_EQ(grouped.folder, once.folder);   // the same backups, no temporary left
    EXPECT_EQ(once.fsyncs, 302);
    EXPECT_LE(grouped.fsyncs + grouped.syncfs, 4);
}

TEST(GroupedFlush, AFailedGroupFlushFailsOnlyItsFilesAndKeepsTheOriginals)
{
    test::TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i) paths.push_back(dir.write("f" + std::to_string(i), "old " + std::to_string(i)));
    test::FaultInjector faults;
    faults.failFsync(EIO);   // neither the group's flush nor any file's own can succeed
    LateHost host(paths, true);
    TReplacer worker(host, job(kModeReplace, "old", "new", true));
    worker.Execute();
    ASSERT_EQ(host.outcomes.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(host.outcomes[static_cast<size_t>(i)].status, kResultFailed);
        EXPECT_NE(host.outcomes[static_cast<size_t>(i)].reason.find("flushing"), std::string::npos);
        EXPECT_EQ(test::readFile(paths[static_cast<size_t>(i)]), "old " + std::to_string(i));
    }
    EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"f0", "f1", "f2", "f3", "f4"}));
}

// A flush that never returns, so the run can be killed while its group waits.
class HangingFlush : public test::FaultInjector {
public:
    explicit HangingFlush(std::string marker) : marker_(std::move(marker)) {}
    int syncfs(int) override { return hang(); }
    int fdatasync(int) override { return hang(); }

private:
    int hang()
    {
        std::ofstream(marker_) << "waiting";
        for (;;) ::pause();
    }
    std::string marker_;
};

TEST(GroupedFlush, KilledBeforeTheRenamesLeavesTheOriginalsAndOnlyTemporaries)
{
    test::TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i) paths.push_back(dir.write("f" + std::to_string(i), "old text " + std::to_string(i)));
    const std::string marker = dir.path() + ".marker";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HangingFlush faults(marker);
        LateHost host(paths, true);
        TReplacer worker(host, job(kModeReplace, "old", "new", true));
        worker.Execute();
        ::_exit(0);
    }
    for (int i = 0; i < 2000 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::filesystem::remove(marker);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before its group was flushed";
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(test::readFile(paths[static_cast<size_t>(i)]), "old text " + std::to_string(i));
        expected.push_back("f" + std::to_string(i));
        expected.push_back("f" + std::to_string(i) + "0");   // the finished temporary sibling
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(dir.path()), expected);   // no backup taken, nothing renamed
}

}  // namespace
}  // namespace vrx
