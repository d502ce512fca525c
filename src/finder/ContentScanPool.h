#pragma once
// Scans a batch of files with several threads, each with its own scanner; the verdicts come
// back by position, so the caller sees exactly what one thread would have found. Small
// batches are scanned on the calling thread, where waking helpers would cost more.

#include "finder/ContentMatcher.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vrx::finder {

struct ScanJob {
    std::string path;
    std::uint64_t size = 0;   // as listed; only steers how the work is shared
};

class ContentScanPool {
public:
    // threads counts the calling thread: 1 scans everything on it.
    ContentScanPool(const ContentMatcher& matcher, int threads);
    ~ContentScanPool();
    ContentScanPool(const ContentScanPool&) = delete;
    ContentScanPool& operator=(const ContentScanPool&) = delete;

    // passed[i] tells whether jobs[i] holds the terms; a file not reached before `stop` was
    // set does not pass.
    void scan(const std::vector<ScanJob>& jobs, std::vector<char>& passed, const std::atomic<bool>& stop);

    int threadCount() const { return static_cast<int>(helpers_.size()) + 1; }

private:
    void helperLoop(ContentScanner& scanner);
    void work(ContentScanner& scanner);

    const ContentMatcher& matcher_;
    ContentScanner own_;
    std::vector<std::unique_ptr<ContentScanner>> scanners_;
    std::vector<std::thread> helpers_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::uint64_t generation_ = 0;
    int busy_ = 0;
    bool quit_ = false;
    // The batch being scanned.
    const std::vector<ScanJob>* jobs_ = nullptr;
    std::vector<char>* passed_ = nullptr;
    const std::atomic<bool>* stop_ = nullptr;
    std::atomic<std::size_t> nextJob_{0};
};

}  // namespace vrx::finder
