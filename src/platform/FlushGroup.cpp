#include "platform/FlushGroup.h"

#include "platform/SystemCalls.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <thread>

namespace vrx::os {

namespace {

// Flushes that wait on the disk overlap well; more threads than this gain nothing.
constexpr size_t kFlushThreads = 16;
// Fewer files than this are flushed each on its own: a file system's flush also waits for
// everything else that is dirty there, which only pays when it covers many of our files.
constexpr size_t kSyncFileSystemFrom = 8;

}  // namespace

TFlushGroup::TFlushGroup(TFlushLimits limits, TStrategy strategy) : limits_(limits), strategy_(strategy) {}

void TFlushGroup::add(int fd, std::int64_t bytes)
{
    if (files_.empty()) first_ = std::chrono::steady_clock::now();
    files_.push_back({fd, bytes});
    bytes_ += bytes;
}

bool TFlushGroup::due() const
{
    if (files_.empty()) return false;
    return files_.size() >= limits_.Files || bytes_ >= limits_.Bytes ||
           std::chrono::steady_clock::now() - first_ >= limits_.Age;
}

void TFlushGroup::flushEach(const std::vector<size_t>& which, std::vector<char>& ok, std::vector<int>& errors) const
{
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < which.size(); i = next++) {
            const size_t file = which[i];
            const bool done = os::fdatasync(files_[file].fd) == 0;
            ok[file] = done ? 1 : 0;
            errors[file] = done ? 0 : errno;
        }
    };
    const size_t threads = std::min(kFlushThreads, which.size());
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();
}

std::vector<bool> TFlushGroup::flush(std::vector<int>* errorsOut)
{
    // One byte per file: the flushing threads each write their own (a vector<bool> would pack
    // several files' answers into one word and lose some).
    std::vector<char> ok(files_.size(), 0);
    std::vector<int> errors(files_.size(), 0);
    std::vector<size_t> each;
    if (strategy_ == TStrategy::SyncFileSystem && files_.size() >= kSyncFileSystemFrom) {
        std::map<dev_t, std::vector<size_t>> byDevice;
        for (size_t i = 0; i < files_.size(); ++i) {
            struct stat st {};
            if (os::fstat(files_[i].fd, &st) == 0) byDevice[st.st_dev].push_back(i);
            else each.push_back(i);
        }
        for (const auto& [device, files] : byDevice) {
            (void)device;
            if (os::syncfs(files_[files.front()].fd) == 0) {
                for (const size_t i : files) ok[i] = 1;
            } else {
                // The error may belong to any file there: each one answers for itself.
                each.insert(each.end(), files.begin(), files.end());
            }
        }
    } else {
        for (size_t i = 0; i < files_.size(); ++i) each.push_back(i);
    }
    if (!each.empty()) flushEach(each, ok, errors);
    files_.clear();
    bytes_ = 0;
    if (errorsOut != nullptr) *errorsOut = std::move(errors);
    return std::vector<bool>(ok.begin(), ok.end());
}

}  // namespace vrx::os
