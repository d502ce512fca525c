#pragma once
// Scans files with several threads, each with its own scanner. Work comes in batches (the
// files of one folder); verdicts come back by position in the batch, so the caller sees
// exactly what one thread would have found, whatever thread scanned which file. The thread
// that waits for a batch scans queued files itself meanwhile.

#include "finder/ContentMatcher.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vrx::finder {

// A content test of one's own in place of the matcher's terms (a regular expression): called
// from any of the pool's threads at once.
using ContentTest = std::function<bool(const std::string& path, const std::atomic<bool>* stop)>;

struct ScanJob {
    std::string path;
    std::uint64_t size = 0;   // as listed; only steers how the work is shared
};

struct ScanBatch {
    std::vector<ScanJob> jobs;
    std::vector<char> passed;   // filled in as files are scanned; a file not scanned does not pass
    std::atomic<std::size_t> remaining{0};
};

class ContentScanPool {
public:
    // threads counts the calling thread: 1 scans everything on it. test, when given, decides
    // instead of the matcher.
    ContentScanPool(const ContentMatcher& matcher, int threads, ContentTest test = {});
    ~ContentScanPool();
    ContentScanPool(const ContentScanPool&) = delete;
    ContentScanPool& operator=(const ContentScanPool&) = delete;

    // Queues a batch; files not scanned before `stop` is set do not pass.
    void submit(const std::shared_ptr<ScanBatch>& batch, const std::atomic<bool>& stop);
    bool done(const ScanBatch& batch) const { return batch.remaining.load(std::memory_order_acquire) == 0; }
    // Returns when the batch is done, scanning queued files (of any batch) meanwhile.
    void wait(const ScanBatch& batch);

    // One batch at once: passed[i] tells whether jobs[i] holds the terms. Small batches are
    // scanned on the calling thread, where waking helpers would cost more; onFile (when given)
    // hears of each file scanned there.
    void scan(const std::vector<ScanJob>& jobs, std::vector<char>& passed, const std::atomic<bool>& stop,
              const std::function<void(const std::string&)>& onFile = {});

    int threadCount() const { return static_cast<int>(helpers_.size()) + 1; }

private:
    struct Task {
        std::shared_ptr<ScanBatch> batch;
        std::size_t index;
        const std::atomic<bool>* stop;
    };
    void helperLoop(ContentScanner& scanner);
    void run(const Task& task, ContentScanner& scanner);
    bool passes(ContentScanner& scanner, const std::string& path, const std::atomic<bool>* stop) const;

    const ContentMatcher& matcher_;
    ContentTest test_;
    ContentScanner own_;
    std::vector<std::unique_ptr<ContentScanner>> scanners_;
    std::vector<std::thread> helpers_;

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable finished_;
    std::deque<Task> queue_;
    bool quit_ = false;
    bool waiting_ = false;   // the caller sleeps in wait()
};

}  // namespace vrx::finder
