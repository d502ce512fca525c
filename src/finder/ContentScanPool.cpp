/*
 * Spreads file scans over helper threads and the calling thread through one queue guarded by
 * mutex_. submit() queues one task per file; helpers, and the caller while in wait(), take tasks
 * from the front, store the verdict in the file's own slot and count the batch down to zero.
 * scan() wraps both calls and handles small batches in place. The matcher and each stop flag are
 * held by reference or pointer, so they must outlive the work.
 */
#include "finder/ContentScanPool.h"

#include <algorithm>

namespace vrx::finder {

namespace {

// Below these a batch scanned at once is not worth sharing out.
constexpr std::size_t kMinJobsToShare = 4;
constexpr std::uint64_t kMinBytesToShare = 256 * 1024;

}  // namespace

// A count of 4 starts 3 helpers, and 1 or less starts none. Scanners are allocated singly so that
// the reference a helper holds stays valid when the vector grows.
ContentScanPool::ContentScanPool(const ContentMatcher& matcher, int threads, ContentTest test)
    : matcher_(matcher), test_(std::move(test)), own_(matcher)
{
    for (int i = 1; i < threads; ++i) {
        scanners_.push_back(std::make_unique<ContentScanner>(matcher_));
        ContentScanner& scanner = *scanners_.back();
        helpers_.emplace_back([this, &scanner] { helperLoop(scanner); });
    }
}

// Helpers finish the file in hand, but tasks still queued are dropped and their batches never
// become done.
ContentScanPool::~ContentScanPool()
{
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    work_.notify_all();
    for (std::thread& t : helpers_) t.join();
}

bool ContentScanPool::passes(ContentScanner& scanner, const std::string& path, const std::atomic<bool>* stop) const
{
    return test_ ? test_(path, stop) : scanner.containsTerms(path, stop);
}

void ContentScanPool::run(const Task& task, ContentScanner& scanner)
{
    ScanBatch& batch = *task.batch;
    const bool stopped = task.stop->load(std::memory_order_relaxed);
    // Each task writes its own char, so threads need no lock here. A stopped task still counts
    // down below, or wait() would never return.
    batch.passed[task.index] = !stopped && passes(scanner, batch.jobs[task.index].path, task.stop);
    // The old value is 1 for the last task alone. The release half pairs with the acquire in
    // done(), which makes all verdicts visible to the waiter.
    if (batch.remaining.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // Under the lock, so a waiter that has just found the batch unfinished is asleep by now.
        const std::lock_guard lock(mutex_);
        if (waiting_) finished_.notify_one();
    }
}

void ContentScanPool::helperLoop(ContentScanner& scanner)
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            work_.wait(lock, [&] { return quit_ || !queue_.empty(); });
            if (quit_) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        run(task, scanner);
    }
}

void ContentScanPool::submit(const std::shared_ptr<ScanBatch>& batch, const std::atomic<bool>& stop)
{
    // Verdicts and count must be set before the tasks are queued, because a helper may start on
    // one at once. An empty batch is done immediately.
    batch->passed.assign(batch->jobs.size(), 0);
    batch->remaining.store(batch->jobs.size(), std::memory_order_release);
    if (batch->jobs.empty()) return;
    {
        const std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < batch->jobs.size(); ++i) queue_.push_back({batch, i, &stop});
    }
    // Wake only as many helpers as there are files; the others sleep on.
    const std::size_t wake = std::min(batch->jobs.size(), helpers_.size());
    for (std::size_t i = 0; i < wake; ++i) work_.notify_one();
}

// For one thread at a time, since own_ and waiting_ exist once. Without helpers, the whole queue
// is scanned here.
void ContentScanPool::wait(const ScanBatch& batch)
{
    while (!done(batch)) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            if (queue_.empty()) {
                waiting_ = true;
                finished_.wait(lock, [&] { return done(batch) || !queue_.empty(); });
                waiting_ = false;
                continue;
            }
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        run(task, own_);
    }
}

void ContentScanPool::scan(const std::vector<ScanJob>& jobs, std::vector<char>& passed, const std::atomic<bool>& stop,
                           const std::function<void(const std::string&)>& onFile)
{
    std::uint64_t bytes = 0;
    for (const ScanJob& job : jobs) bytes += job.size;
    // Ten files of 20 KiB total 200 KiB and stay on this thread; four files of 100 KiB are shared.
    if (helpers_.empty() || jobs.size() < kMinJobsToShare || bytes < kMinBytesToShare) {
        passed.assign(jobs.size(), 0);
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            if (stop.load(std::memory_order_relaxed)) break;
            if (onFile) onFile(jobs[i].path);
            passed[i] = passes(own_, jobs[i].path, &stop);
        }
        return;
    }
    const auto batch = std::make_shared<ScanBatch>();
    batch->jobs = jobs;
    submit(batch, stop);
    wait(*batch);
    passed = batch->passed;
}

}  // namespace vrx::finder
