// The suite's life in a run: started on first use, replaced when it hangs or dies, ended with
// the run.
#include "OfficeFixtures.h"

#include "engines/ResultCodes.h"
#include "jobs/Replacer.h"
#include "lobridge/OOWriterReplacer.h"
#include "lobridge/SuiteEngines.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

extern char** environ;

namespace vrx::lobridge {
namespace {

namespace fs = std::filesystem;
using test::World;

struct Row {
    std::string name;
    int status;
    int extra;
    std::int64_t count;
};

// Hands out the files in order; before each it may do something to the suite.
class RunHost final : public jobs::TReplacerHost {
public:
    std::vector<std::string> files;
    std::function<void(size_t)> beforeFile;
    std::vector<Row> rows;

    bool OnGetNextFile(TChosenFile& item) override
    {
        if (next_ >= files.size()) return false;
        if (beforeFile) beforeFile(next_);
        item.folder = fs::path(files[next_]).parent_path().string();
        item.name = fs::path(files[next_]).filename().string();
        ++next_;
        return true;
    }
    void OnFileStatus(const TFileResult&) override {}
    void OnFileResult(const jobs::TFileReport& r) override
    {
        rows.push_back({files[next_ - 1], r.Status, r.Extra, r.Count});
    }

private:
    size_t next_ = 0;
};

// Processes of the group that still run (ended ones whose parent has not yet collected them
// do not count).
int liveProcessesIn(pid_t group)
{
    int live = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process may end between the listing and the read: then it does not count.
        std::string stat;
        try {
            stat = test::readFile(entry.path().string() + "/stat");
        } catch (const std::exception&) {
            continue;
        }
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int parent = 0, pgrp = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &pgrp) == 3 && pgrp == group &&
            state != 'Z')
            ++live;
    }
    return live;
}

class SuiteLife : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::SuiteInstalled()) GTEST_SKIP() << "the office suite is not installed";
        ASSERT_FALSE(World().Odt.empty() || World().Doc.empty());
    }
    test::TempDir dir_;
};

// The helper below needs no fixtures, only the suite.
class SuiteAlone : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::SuiteInstalled()) GTEST_SKIP() << "the office suite is not installed";
    }
    test::TempDir dir_;
};

// Once the suite has a document open (its lock file shows it), do something to the suite. The
// lock must have its contents: one caught between creating and writing it is empty, names no
// suite, and is rightly left alone.
std::thread whenOpen(const std::string& lock, pid_t group, int signal)
{
    return std::thread([lock, group, signal] {
        const auto written = [&] {
            std::error_code error;
            const auto size = fs::file_size(lock, error);
            return !error && size > 0;
        };
        for (int i = 0; i < 40000 && !written(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(250));
        ::kill(-group, signal);
    });
}

TEST_F(SuiteLife, AHungOrKilledSuiteFailsOneFileAndTheRunGoesOn)
{
    SuiteOptions options;
    options.DocumentLimit = std::chrono::milliseconds(4000);
    const auto suite = std::make_shared<OfficeSuite>(options);
    RunHost host;
    for (const char* name :
         {"1.odt", "2 hangs.odt", "3.doc", "4 crashed before.odt", "5 killed inside.odt", "6.doc", "7 sheet.ods"}) {
        const std::string extension = fs::path(name).extension().string();
        host.files.push_back(test::CopyFixture(
            extension == ".doc" ? World().Doc : extension == ".ods" ? World().Ods : World().Odt, dir_.path(), name));
    }
    const std::string hungBefore = test::readFile(host.files[1]);
    const std::string killedBefore = test::readFile(host.files[4]);
    std::vector<std::thread> helpers;
    host.beforeFile = [&](size_t index) {
        const pid_t group = suite->ProcessId();
        // Hangs with the document open: the time limit must end it.
        if (index == 1) helpers.push_back(whenOpen(dir_ / ".~lock.2 hangs.odt#", group, SIGSTOP));
        // Died between two files.
        if (index == 3) ::kill(-group, SIGKILL);
        // Dies with the document open.
        if (index == 4) helpers.push_back(whenOpen(dir_ / ".~lock.5 killed inside.odt#", group, SIGKILL));
    };
    jobs::TReplaceJob job;
    job.Request.CaseSensitive = true;
    job.Request.Find = "Alpha";
    job.Request.Replace = "Omega";
    job.CreateBackup = false;
    {
        jobs::TReplacer worker(host, job, nullptr, WithOfficeSuite({}, suite));
        worker.Execute();
    }
    for (std::thread& t : helpers) t.join();

    ASSERT_EQ(host.rows.size(), 7u);
    const int ok = engines::kResultSuccessful, failed = engines::kResultFailed;
    const std::vector<std::pair<int, int>> expected = {{ok, 4}, {failed, 0}, {ok, 4}, {ok, 4}, {failed, 0}, {ok, 4}, {ok, 1}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(host.rows[i].status, expected[i].first) << host.rows[i].name;
        if (expected[i].first == ok) {
            EXPECT_EQ(host.rows[i].count, expected[i].second) << host.rows[i].name;
        }
    }
    // The files failed while loaded or searched, and were neither changed nor left locked.
    for (const size_t i : {1, 4}) {
        EXPECT_GE(host.rows[i].extra, kWriterStageLoading) << host.rows[i].name;
        EXPECT_LE(host.rows[i].extra, kWriterStageSearching) << host.rows[i].name;
        EXPECT_FALSE(fs::exists(dir_ / (".~lock." + fs::path(host.files[i]).filename().string() + "#")));
    }
    EXPECT_TRUE(test::readFile(host.files[1]) == hungBefore);
    EXPECT_TRUE(test::readFile(host.files[4]) == killedBefore);
    EXPECT_EQ(suite->Starts(), 4);
}

TEST_F(SuiteLife, TheSuiteEndsWithTheRunAndTakesItsProfileAlong)
{
    pid_t group = 0;
    {
        OfficeSuite suite;
        ASSERT_TRUE(suite.Ensure());
        group = suite.ProcessId();
        ASSERT_GT(group, 0);
        EXPECT_GT(suite.LastStartTime().count(), 0);
        const std::string path = test::CopyFixture(World().Odt, dir_.path(), "a.odt");
        EXPECT_EQ(test::CountInDocument(suite, path, "Alpha"), 4);
    }
    EXPECT_EQ(liveProcessesIn(group), 0);
}

// Run by the test below in a program of its own: starts a suite, tells its process group, and
// dies without any cleanup.
TEST_F(SuiteAlone, HelperStartsASuiteAndIsKilled)
{
    const char* report = std::getenv("VRX_SUITE_HELPER_REPORT");
    if (!report) GTEST_SKIP() << "only run by ASuiteDiesWithItsProgram";
    OfficeSuite suite;
    ASSERT_TRUE(suite.Ensure());
    std::ofstream(report) << suite.ProcessId() << "\n" << suite.ProfileFolder() << "\n";
    ::raise(SIGKILL);
}

TEST_F(SuiteAlone, ASuiteDiesWithItsProgram)
{
    const std::string report = dir_ / "group";
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=SuiteAlone.HelperStartsASuiteAndIsKilled";
    char* argv[] = {self.data(), filter.data(), nullptr};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("VRX_SUITE_HELPER_REPORT=" + report);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::ifstream lines(report);
    pid_t group = 0;
    std::string profile;
    lines >> group >> profile;
    ASSERT_GT(group, 0);
    ASSERT_FALSE(profile.empty());
    const auto gone = [&] { return liveProcessesIn(group) == 0 && !fs::exists(profile); };
    for (int i = 0; i < 100 && !gone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(liveProcessesIn(group), 0);
    EXPECT_FALSE(fs::exists(profile));
}

}  // namespace
}  // namespace vrx::lobridge
