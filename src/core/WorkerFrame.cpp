/*
 * Runs one function to its end, on a new thread or the caller's, and turns an escaping exception
 * into a stored message. Start hands the function to Execute on thread_; mutex_ guards failure_,
 * while finished_ is an atomic that can be polled without the lock.
 */
#include "core/WorkerFrame.h"

#include <stdexcept>

namespace vrx {

std::string ExceptionMessage(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown error";
    }
}

TWorkerFrame::~TWorkerFrame()
{
    Stop();
    Wait();
}

void TWorkerFrame::Start(std::function<void()> run, TFailed failed)
{
    if (thread_.joinable()) {
        if (!finished_.load()) throw std::logic_error("the worker is already running");
        // The old thread must be joined first: assigning to a std::thread that is still joinable
        // ends the program.
        thread_.join();
    }
    finished_.store(false);
    thread_ = std::thread([this, run = std::move(run), failed = std::move(failed)] { Execute(run, failed); });
}

bool TWorkerFrame::Execute(const std::function<void()>& run, const TFailed& failed)
{
    finished_.store(false);
    {
        const std::lock_guard lock(mutex_);
        failure_.clear();
    }
    bool returned = true;
    if (const auto message = CatchFileStep(run)) {
        {
            const std::lock_guard lock(mutex_);
            failure_ = *message;
        }
        returned = false;
        if (failed) CatchFileStep([&] { failed(*message); });
    }
    // Set last, so whoever sees it finds failure_ written and the failed callback returned.
    finished_.store(true);
    return returned;
}

void TWorkerFrame::Wait()
{
    // A host callback on the run's own thread may wait too; that thread cannot join itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

std::string TWorkerFrame::Failure() const
{
    const std::lock_guard lock(mutex_);
    return failure_;
}

}  // namespace vrx
