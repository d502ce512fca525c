/*
 * Starts external programs without waiting for them and splits a setting text into the argument
 * vector such a start takes. Callers reach the starter through one process-wide atomic pointer,
 * which a scoped object can swap for its lifetime.
 */
#include "panels/ProgramStarter.h"

#include <spawn.h>
#include <cerrno>
#include <sys/wait.h>

#include <atomic>
#include <thread>

extern char** environ;

namespace vrx::panels {

namespace {

std::atomic<ProgramStarter*>& slot()
{
    // Function-local statics are built on first use, so the pointer is valid even for a call made
    // during static initialisation.
    static ProgramStarter real;
    static std::atomic<ProgramStarter*> installed{&real};
    return installed;
}

}  // namespace

bool ProgramStarter::Start(const std::vector<std::string>& argv, const std::string& workingFolder)
{
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers refer to argv's own strings, which must stay unchanged until the spawn returns.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The folder change happens in the child, so our own working folder stays as it was.
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The program gets its own process group so it outlives a terminal's Ctrl+C on us.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t child = 0;
    const int rc = posix_spawnp(&child, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself; there is no child to reap here.
    if (rc != 0) return false;
    // Reap the child when it ends so finished viewers leave no zombies behind.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
}

ProgramStarter& CurrentProgramStarter() { return *slot().load(); }

// Only the pointer is kept, so the replacement must outlive this object, and nested ones must end
// in reverse order.
ScopedProgramStarter::ScopedProgramStarter(ProgramStarter& replacement) : previous_(slot().exchange(&replacement)) {}

ScopedProgramStarter::~ScopedProgramStarter() { slot().store(previous_); }

std::vector<std::string> SplitProgramSetting(const std::string& setting)
{
    std::vector<std::string> words;
    std::string word;
    // Kept apart from the word's text so that "" still yields an empty argument.
    bool inWord = false;
    bool quoted = false;
    for (const char c : setting) {
        if (c == '"') {
            // Quotes toggle grouping and are dropped: a"b c"d is the one word ab cd.
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

}  // namespace vrx::panels
