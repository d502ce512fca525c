#pragma once
// Content that must be on disk before a rename may put it in place, flushed for many files at
// once. One flush per file costs a journal commit and a disk cache flush each, which over many
// small files is more than the work; a group of finished files shares them. The group only
// flushes: the caller keeps the files open until flush() returns and then puts each in place
// in its own order, so a kill before that leaves only the temporary files.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vrx::os {

// When a group is due for its flush: whichever limit is reached first.
struct TFlushLimits {
    size_t Files = 256;
    std::int64_t Bytes = std::int64_t{256} << 20;
    std::chrono::milliseconds Age{1000};   // since the first file of the group was added
};

class TFlushGroup {
public:
    enum class TStrategy {
        SyncFileSystem,   // one syncfs per file system, each file's fdatasync only after a failure
                          // (and for groups of a few files, where syncfs would not pay)
        EachFile,         // an fdatasync per file, several at a time
    };

    explicit TFlushGroup(TFlushLimits limits = {}, TStrategy strategy = TStrategy::SyncFileSystem);

    // A file whose content is complete; fd stays the caller's and open until flush().
    void add(int fd, std::int64_t bytes);
    size_t size() const { return files_.size(); }
    // True once a limit is reached: time to flush.
    bool due() const;
    // Puts the content of every file added on disk. One answer per file in the order added
    // (false with the file's errno in errors when its content may not be on disk); empties the
    // group.
    std::vector<bool> flush(std::vector<int>* errors = nullptr);

private:
    struct File {
        int fd;
        std::int64_t bytes;
    };

    void flushEach(const std::vector<size_t>& which, std::vector<char>& ok, std::vector<int>& errors) const;

    TFlushLimits limits_;
    TStrategy strategy_;
    std::vector<File> files_;
    std::int64_t bytes_ = 0;
    std::chrono::steady_clock::time_point first_{};
};

}  // namespace vrx::os
