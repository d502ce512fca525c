#pragma once
// The suite's process: started with an argument vector in a process group of its own, with a
// user profile in a private temporary folder that goes away with it.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace vrx::lobridge {

class SuiteProcess {
public:
    SuiteProcess() = default;
    ~SuiteProcess();   // kills a suite still running and removes its profile
    SuiteProcess(const SuiteProcess&) = delete;
    SuiteProcess& operator=(const SuiteProcess&) = delete;

    // Starts program headless, accepting bridge connections on the named pipe.
    bool Start(const std::string& program, const std::string& pipeName, std::string& error);
    // True while the process has not ended.
    bool Alive();
    // Waits up to limit for the process to end by itself.
    bool WaitForExit(std::chrono::milliseconds limit);
    // Kills the whole process group and reaps the process; then removes the profile.
    void Kill();
    // Reaps an ended process and removes the profile.
    void Finish();

    pid_t Pid() const { return pid_; }
    const std::string& ProfileFolder() const { return profile_; }

private:
    void startSentinel();
    void endSentinel();

    pid_t pid_ = 0;
    std::string profile_;
    // A small shell that waits on a pipe only we hold open: when this program ends in any way,
    // even killed, the pipe closes, and it kills the suite's group and removes its profile.
    pid_t sentinel_ = 0;
    int sentinelPipe_ = -1;
};

// A fresh pipe name for one suite: ours, with a random suffix.
std::string NewPipeName();
// The child's environment: ours, with a UTF-8 character type so file names pass unchanged.
std::vector<std::string> SuiteEnvironment();
// Removes a folder with everything in it (links are removed, never followed).
void RemoveTree(const std::string& folder);

}  // namespace vrx::lobridge
