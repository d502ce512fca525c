#pragma once
// A run's progress as counters the worker updates and a client polls (a few times a second is
// plenty), so showing progress never slows the copy down.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace vrx::fileops {

struct ProgressSnapshot {
    std::int64_t countDone = 0;
    std::int64_t countToDo = 0;
    std::uint64_t bytesDone = 0;
    std::uint64_t bytesToDo = 0;
    int overallPercent = 0;     // bytes and entries for copy and a move across file systems, else entries
    int filePercent = 0;        // the current file's copy
    std::string sourcePath;     // the source line (after its label, kindSourceLineText)
    std::string targetPath;     // the target line ("To:  "), copy and move only
    bool finished = false;
};

class OperationProgress {
public:
    // In byte mode an entry weighs as much as this many bytes.
    static constexpr long double kEntryCost = 64.0L * 1024;

    // Whether the overall bar follows bytes (copy, move across file systems) or entry counts.
    void setByteMode(bool bytes) { byteMode_ = bytes; }
    bool byteMode() const { return byteMode_; }

    void setToDo(std::int64_t count, std::uint64_t bytes)
    {
        countToDo_ = count;
        bytesToDo_ = bytes;
    }
    void addCountToDo(std::int64_t count) { countToDo_ += count; }
    void addCountDone(std::int64_t count = 1) { countDone_ += count; }
    void setCountDone(std::int64_t count) { countDone_ = count; }
    void addBytesDone(std::int64_t bytes) { bytesDone_ += static_cast<std::uint64_t>(bytes); }
    void takeBytesDone(std::int64_t bytes) { bytesDone_ -= static_cast<std::uint64_t>(bytes); }
    void setFilePercent(int percent) { filePercent_ = percent; }
    void setLines(const std::string& source, const std::string& target);
    void setFinished() { finished_ = true; }

    std::int64_t countDone() const { return countDone_; }
    std::int64_t countToDo() const { return countToDo_; }
    std::uint64_t bytesDone() const { return bytesDone_; }
    std::uint64_t bytesToDo() const { return bytesToDo_; }

    ProgressSnapshot snapshot() const;

private:
    std::atomic<bool> byteMode_{false};
    std::atomic<std::int64_t> countDone_{0};
    std::atomic<std::int64_t> countToDo_{0};
    std::atomic<std::uint64_t> bytesDone_{0};
    std::atomic<std::uint64_t> bytesToDo_{0};
    std::atomic<int> filePercent_{0};
    std::atomic<bool> finished_{false};
    mutable std::mutex linesLock_;
    std::string source_;
    std::string target_;
};

}  // namespace vrx::fileops
