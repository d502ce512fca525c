/*
 * Launches the office suite as a child process with a throwaway profile, and sees that both go
 * away again. Start clears an earlier run, creates a private folder, seeds a profile in it, spawns
 * the program and then a shell guard that waits on a pipe. Zero, empty or -1 in the members means
 * there is nothing to release, so cleanup may run repeatedly. Alive and Kill reap the child and
 * clear pid_; Finish then stops the guard and deletes the folder. After Alive or WaitForExit
 * reports the end, the folder still stands until Finish, Kill, Start or the destructor runs.
 */
#include "lobridge/SuiteProcess.h"

#include "lobridge/FileUrl.h"
#include "platform/FolderReader.h"
#include "platform/SystemCalls.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string_view>
#include <thread>

extern char** environ;

namespace vrx::lobridge {

namespace {

// Spells a 64-bit random value as 16 hex digits, lowest four bits first: a value ending in 0x2f
// gives a suffix beginning with "f2". Leading zeros are kept, so the length is fixed.
std::string randomSuffix()
{
    std::random_device device;
    // Two 32-bit draws fill the upper and lower half of the seed. The cast must come before the
    // shift, since shifting a 32-bit value by 32 is undefined.
    std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string suffix;
    std::uint64_t value = generator();
    for (int i = 0; i < 16; ++i, value >>= 4) suffix.push_back(kHex[value & 15]);
    return suffix;
}

std::string temporaryFolder()
{
    const char* tmp = ::getenv("TMPDIR");
    // Only an absolute TMPDIR counts; an unset, empty or relative one gives "/tmp". Trailing
    // slashes are then cut, so "/var/tmp//" becomes "/var/tmp", while a lone "/" stays.
    std::string folder = tmp && *tmp == '/' ? tmp : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool isUtf8Locale(const std::string& value)
{
    std::string lower;
    // Lowered by hand for ASCII only, so the result does not depend on the locale in force.
    for (const char c : value) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// Settings the fresh profile starts with: documents are stored without a rendered preview
// picture, which would cost more than the whole replace.
void seedProfile(const std::string& profile)
{
    static constexpr std::string_view kSettings =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
        "<item oor:path=\"/org.openoffice.Office.Common/Save/Document\"><prop oor:name=\"GenerateThumbnail\" "
        "oor:op=\"fuse\"><value>false</value></prop></item>\n"
        "</oor:items>\n";
    const std::string user = profile + "/user";
    // Seeding is best effort: a failure returns silently and Start launches the suite all the
    // same, only without this setting.
    if (os::mkdir(profile.c_str(), 0700) != 0 || os::mkdir(user.c_str(), 0700) != 0) return;
    const std::string file = user + "/registrymodifications.xcu";
    const int fd = os::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return;
    os::writeAll(fd, kSettings.data(), kSettings.size());
    os::close(fd);
}

}  // namespace

std::string NewPipeName()
{
    return "vrx_suite_" + std::to_string(::getpid()) + "_" + randomSuffix();
}

std::vector<std::string> SuiteEnvironment()
{
    std::vector<std::string> env;
    std::string lcAll, lcCtype, lang;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("LC_ALL=", 0) == 0) { lcAll = entry.substr(7); continue; }
        if (entry.rfind("LC_CTYPE=", 0) == 0) { lcCtype = entry.substr(9); continue; }
        // No continue here: LANG is noted for the decision below and still copied to the child,
        // unlike LC_ALL and LC_CTYPE, which are held back and added again at the end.
        if (entry.rfind("LANG=", 0) == 0) lang = entry.substr(5);
        // A suite of the user's own must not be asked to take our documents.
        if (entry.rfind("SAL_", 0) == 0 || entry.rfind("OOO_", 0) == 0) continue;
        env.push_back(entry);
    }
    // This is the order in which the C library looks for the character type, with an empty value
    // counting as unset. LANG=de_DE.ISO-8859-1 alone therefore leads to an added LC_CTYPE=C.UTF-8.
    const std::string effective = !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
    if (isUtf8Locale(effective)) {
        if (!lcAll.empty()) env.push_back("LC_ALL=" + lcAll);
        if (!lcCtype.empty()) env.push_back("LC_CTYPE=" + lcCtype);
    } else {
        // The suite turns file URLs into names by the character type: it must be UTF-8.
        if (!lcAll.empty()) env.push_back("LC_ALL=C.UTF-8");
        // LC_CTYPE alone would have no effect beside a set LC_ALL, which outranks it; that is why
        // both are written in that case.
        env.push_back("LC_CTYPE=C.UTF-8");
    }
    return env;
}

void RemoveTree(const std::string& folder)
{
    {
        // The inner block ends the reader's life before the folder itself is removed. Contents go
        // first because rmdir takes only an empty folder; errors are passed over.
        os::FolderReader reader(folder);
        while (const auto entry = reader.next()) {
            const std::string path = folder + "/" + entry->name;
            struct stat info {};
            // lstat describes the link itself, so a link to a folder goes to the unlink branch and
            // its target is not entered.
            if (os::lstat(path.c_str(), &info) != 0) continue;
            if (S_ISDIR(info.st_mode)) {
                RemoveTree(path);
            } else {
                os::unlink(path.c_str());
            }
        }
    }
    os::rmdir(folder.c_str());
}

SuiteProcess::~SuiteProcess()
{
    if (pid_ > 0) Kill();
    Finish();
}

bool SuiteProcess::Start(const std::string& program, const std::string& pipeName, std::string& error)
{
    if (pid_ > 0) Kill();
    Finish();
    const std::string base = temporaryFolder() + "/vrx-suite-";
    // mkdir tests and claims a name in one step. Only a name already taken is worth another try;
    // any other error ends the loop, and errno then supplies the message below.
    for (int attempt = 0; attempt < 20 && profile_.empty(); ++attempt) {
        const std::string candidate = base + randomSuffix();
        if (os::mkdir(candidate.c_str(), 0700) == 0) profile_ = candidate;
        else if (errno != EEXIST) break;
    }
    if (profile_.empty()) {
        error = "cannot create the suite's profile folder: " + std::string(std::strerror(errno));
        return false;
    }
    seedProfile(profile_ + "/profile");
    std::vector<std::string> args = {program,
                                     "-env:UserInstallation=" + FileUrl(profile_ + "/profile"),
                                     "--accept=pipe,name=" + pipeName + ";urp;StarOffice.ComponentContext",
                                     "--headless", "--invisible", "--nologo", "--nodefault", "--norestore",
                                     "--nolockcheck"};
    // These pointers lead into the strings of args, as those of envp do into env, so neither
    // vector may change before posix_spawn returns.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = SuiteEnvironment();
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The suite talks on its own; its messages are no part of ours.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // None of our own files stays open in the suite.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 makes the child leader of a new group numbered like its pid, which is what lets
    // kill(-pid_) reach its descendants too.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    // Blocked and ignored signals are inherited across exec. Without the empty mask and the
    // defaults below, a SIGTERM ignored here would be ignored in the suite as well.
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int rc = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself. pid_ is still 0 at this point, so Finish goes
    // straight on to removing the folder.
    if (rc != 0) {
        error = "cannot start " + program + ": " + std::strerror(rc);
        Finish();
        return false;
    }
    pid_ = child;
    startSentinel();
    return true;
}

void SuiteProcess::startSentinel()
{
    int ends[2];
    // Close-on-exec keeps the write end out of programs spawned later; a copy held there would
    // keep the guard from seeing the end of the pipe.
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that killing the suite's group leaves it to clean up after it.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    std::string group = std::to_string(pid_);
    // read returns once the write end is closed. Group and folder arrive as $1 and $2, so the
    // shell does not parse the path as script; with pid_ 4711 the command is kill -s KILL --
    // -4711. Killing comes before deleting, so the suite cannot write into the folder meanwhile.
    std::string shell = "/bin/sh", flag = "-c",
                script = "read line; kill -s KILL -- -\"$1\" 2>/dev/null; /bin/rm -rf -- \"$2\"", name = "vrx-suite-guard";
    char* argv[] = {shell.data(), flag.data(), script.data(), name.data(), group.data(), profile_.data(), nullptr};
    char* envp[] = {nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, shell.c_str(), &actions, &attributes, argv, envp) == 0) {
        sentinel_ = child;
        sentinelPipe_ = ends[1];
    } else {
        ::close(ends[1]);
    }
    ::close(ends[0]);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

void SuiteProcess::endSentinel()
{
    // Here the suite is already gone: the guard is stopped before its pipe closes, so it never
    // signals a group number that may since have been given to others.
    if (sentinel_ > 0) ::kill(sentinel_, SIGKILL);
    if (sentinelPipe_ >= 0) {
        ::close(sentinelPipe_);
        sentinelPipe_ = -1;
    }
    if (sentinel_ > 0) {
        int status = 0;
        while (::waitpid(sentinel_, &status, 0) < 0 && errno == EINTR) {
        }
        sentinel_ = 0;
    }
}

// Reaps as well as asks: waitpid gives 0 while the child runs, and its pid once it has ended.
// ECHILD means that it was already collected, which also counts as ended.
bool SuiteProcess::Alive()
{
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t rc = ::waitpid(pid_, &status, WNOHANG);
    if (rc == 0) return true;
    if (rc == pid_ || (rc < 0 && errno == ECHILD)) {
        // The group may still hold the suite's own process (the starter ended first).
        ::kill(-pid_, SIGKILL);
        pid_ = 0;
    }
    return false;
}

// Polls every 20 ms, so a zero limit still makes one check and the wait can run slightly past the
// limit.
bool SuiteProcess::WaitForExit(std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (Alive()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void SuiteProcess::Kill()
{
    if (pid_ > 0) {
        ::kill(-pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        // Cleared before Finish, which would otherwise ask Alive about a child already reaped.
        pid_ = 0;
    }
    Finish();
}

void SuiteProcess::Finish()
{
    // A living suite still needs its profile and its guard, so nothing is touched.
    if (pid_ > 0 && Alive()) return;
    endSentinel();
    if (!profile_.empty()) {
        RemoveTree(profile_);
        profile_.clear();
    }
}

}  // namespace vrx::lobridge
