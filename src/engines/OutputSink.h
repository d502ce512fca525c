#pragma once
// Where a streaming rewrite puts the new content. Content is appended; an insert-between match
// may move the write position back over content already given (the rest is then overwritten or
// cut off by finish()).

#include "platform/FileHandle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vrx::engines {

class TOutputSink {
public:
    virtual ~TOutputSink() = default;
    // Appends at the current position; false when the content cannot be stored.
    virtual bool append(const char* data, size_t size) = 0;
    // Appends bytes that are the input's own bytes at sourceOffset, unchanged: a sink that can
    // reach the input may copy them from there instead.
    virtual bool appendSource(const char* data, size_t size, std::int64_t sourceOffset)
    {
        (void)sourceOffset;
        return append(data, size);
    }
    // Moves the current position back to an earlier one.
    virtual bool rewind(std::int64_t position) = 0;
    virtual std::int64_t position() const = 0;
    // Stores what is pending and cuts the content at the current position.
    virtual bool finish() = 0;
};

// Buffers the new content and writes it to a file in large pieces (seek, then write).
//
// Given the input file, it does two more things. Long stretches of unchanged input are copied
// from the input in the kernel (copy_file_range: no trip through this process, and shared blocks
// where the file system can), with read and write as the fallback. And the output file may be
// opened late: while the content is still the input's own first bytes nothing is created, so
// an input that never changes costs no file at all.
class TFileOutput final : public TOutputSink {
public:
    // Opens the output file on first need; returns its descriptor or -1 (errno set).
    using Opener = std::function<int()>;

    // Unchanged stretches at least this long are copied in the kernel.
    static constexpr size_t kKernelCopyFrom = 64 << 10;

    explicit TFileOutput(int fd, size_t bufferSize = 262144);
    TFileOutput(int sourceFd, Opener openOutput, size_t bufferSize = 262144, size_t kernelCopyFrom = kKernelCopyFrom);

    bool append(const char* data, size_t size) override;
    bool appendSource(const char* data, size_t size, std::int64_t sourceOffset) override;
    // Appends the input's bytes [sourceOffset, sourceOffset + length) without having them in
    // memory (needs the input file).
    bool copySource(std::int64_t sourceOffset, std::int64_t length);
    bool rewind(std::int64_t position) override;
    std::int64_t position() const override;
    bool finish() override;
    // Whether the output file exists yet.
    bool opened() const { return fd_ >= 0; }

private:
    bool open();
    bool flush();
    bool flushRun();
    bool writeAt(std::int64_t offset, const char* data, size_t size);
    bool copyAt(std::int64_t offset, std::int64_t sourceOffset, std::int64_t length);
    void written(std::int64_t end);

    int fd_;
    int sourceFd_ = -1;
    Opener opener_;
    size_t kernelCopyFrom_ = kKernelCopyFrom;
    bool kernelCopy_ = true;      // cleared once the file systems refuse copy_file_range
    std::vector<char> buffer_;
    std::int64_t bufStart_ = 0;   // position of buffer_[0] in the new content
    size_t count_ = 0;
    // Input bytes still to be copied, right after the buffer's content.
    std::int64_t runSource_ = 0;
    std::int64_t runLength_ = 0;
    // Before the output is opened: the content so far is the input's first this many bytes.
    std::int64_t prefix_ = 0;
    std::int64_t filePos_ = 0;    // where the descriptor's offset stands
    std::int64_t writebackFrom_ = 0;
    bool ok_ = true;
};

// Keeps the new content in memory (Just Find uses a sink that stores nothing).
class TStringOutput final : public TOutputSink {
public:
    bool append(const char* data, size_t size) override;
    bool rewind(std::int64_t position) override;
    std::int64_t position() const override { return static_cast<std::int64_t>(text_.size()); }
    bool finish() override { return true; }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

class TNullOutput final : public TOutputSink {
public:
    bool append(const char*, size_t size) override
    {
        position_ += static_cast<std::int64_t>(size);
        return true;
    }
    bool rewind(std::int64_t position) override
    {
        position_ = position;
        return true;
    }
    std::int64_t position() const override { return position_; }
    bool finish() override { return true; }

private:
    std::int64_t position_ = 0;
};

}  // namespace vrx::engines
