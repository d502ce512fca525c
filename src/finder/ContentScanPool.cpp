#include "finder/ContentScanPool.h"

namespace vrx::finder {

namespace {

// Below these a batch is not worth sharing out.
constexpr std::size_t kMinJobsToShare = 4;
constexpr std::uint64_t kMinBytesToShare = 256 * 1024;

}  // namespace

ContentScanPool::ContentScanPool(const ContentMatcher& matcher, int threads) : matcher_(matcher), own_(matcher)
{
    for (int i = 1; i < threads; ++i) {
        scanners_.push_back(std::make_unique<ContentScanner>(matcher_));
        ContentScanner& scanner = *scanners_.back();
        helpers_.emplace_back([this, &scanner] { helperLoop(scanner); });
    }
}

ContentScanPool::~ContentScanPool()
{
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : helpers_) t.join();
}

void ContentScanPool::work(ContentScanner& scanner)
{
    const std::vector<ScanJob>& jobs = *jobs_;
    for (;;) {
        const std::size_t i = nextJob_.fetch_add(1, std::memory_order_relaxed);
        if (i >= jobs.size()) return;
        (*passed_)[i] = !stop_->load(std::memory_order_relaxed) && scanner.containsTerms(jobs[i].path, stop_);
    }
}

void ContentScanPool::helperLoop(ContentScanner& scanner)
{
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
            if (quit_) return;
            seen = generation_;
        }
        work(scanner);
        {
            const std::lock_guard lock(mutex_);
            --busy_;
        }
        done_.notify_one();
    }
}

void ContentScanPool::scan(const std::vector<ScanJob>& jobs, std::vector<char>& passed, const std::atomic<bool>& stop)
{
    passed.assign(jobs.size(), 0);
    std::uint64_t bytes = 0;
    for (const ScanJob& job : jobs) bytes += job.size;
    if (helpers_.empty() || jobs.size() < kMinJobsToShare || bytes < kMinBytesToShare) {
        for (std::size_t i = 0; i < jobs.size(); ++i)
            passed[i] = !stop.load(std::memory_order_relaxed) && own_.containsTerms(jobs[i].path, &stop);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        jobs_ = &jobs;
        passed_ = &passed;
        stop_ = &stop;
        nextJob_.store(0, std::memory_order_relaxed);
        busy_ = static_cast<int>(helpers_.size());
        ++generation_;
    }
    wake_.notify_all();
    work(own_);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
    jobs_ = nullptr;
    passed_ = nullptr;
}

}  // namespace vrx::finder
