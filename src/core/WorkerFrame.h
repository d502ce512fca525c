#pragma once
// The frame every worker runs in: its own thread (Start, Wait) or the caller's (Execute), a
// stop flag the worker and its engines poll, "finished" once the run has returned, and a
// barrier no exception passes. An exception escaping one file's step fails that file with its
// message (CatchFileStep); one escaping the run ends the run, keeps its message (Failure) and
// leaves the program running.
//
// Declare the frame as the worker's last member: it is destroyed first, so a running thread
// is stopped and joined while everything it uses still exists.

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace vrx {

// The message of an exception: what() for a std::exception, else a fixed text.
std::string ExceptionMessage(const std::exception_ptr& error);

// Runs one file's step; nullopt when it returned, the message when an exception escaped it.
template <class Step>
std::optional<std::string> CatchFileStep(Step&& step)
{
    try {
        step();
        return std::nullopt;
    } catch (...) {
        return ExceptionMessage(std::current_exception());
    }
}

class TWorkerFrame {
public:
    TWorkerFrame() = default;
    ~TWorkerFrame();   // asks a running run to stop and waits for it
    TWorkerFrame(const TWorkerFrame&) = delete;
    TWorkerFrame& operator=(const TWorkerFrame&) = delete;

    // What the worker does when an exception ended its run (tell its host the run failed); on
    // the run's thread, before Finished. An exception escaping it is dropped.
    using TFailed = std::function<void(const std::string& message)>;

    // run on a thread of its own; throws std::logic_error while one is running.
    void Start(std::function<void()> run, TFailed failed = {});
    // run on the calling thread. True when it returned, false when an exception ended it.
    bool Execute(const std::function<void()>& run, const TFailed& failed = {});
    // Joins the thread of Start (returns at once without one, or on the run's own thread).
    void Wait();

    void Stop() { stop_.store(true); }
    bool StopRequested() const { return stop_.load(); }
    const std::atomic<bool>& StopFlag() const { return stop_; }
    // Set by Start and Execute: the run has returned or an exception ended it.
    bool Finished() const { return finished_.load(); }
    // The message of the exception that ended the last run; empty when none did.
    std::string Failure() const;

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    mutable std::mutex mutex_;
    std::string failure_;
    std::thread thread_;
};

}  // namespace vrx
