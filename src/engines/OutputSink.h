#pragma once
// Where a streaming rewrite puts the new content. Content is appended; an insert-between match
// may move the write position back over content already given (the rest is then overwritten or
// cut off by finish()).

#include "platform/FileHandle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vrx::engines {

class TOutputSink {
public:
    virtual ~TOutputSink() = default;
    // Appends at the current position; false when the content cannot be stored.
    virtual bool append(const char* data, size_t size) = 0;
    // Moves the current position back to an earlier one.
    virtual bool rewind(std::int64_t position) = 0;
    virtual std::int64_t position() const = 0;
    // Stores what is pending and cuts the content at the current position.
    virtual bool finish() = 0;
};

// Buffers the new content and writes it to a file in large pieces (seek, then write).
class TFileOutput final : public TOutputSink {
public:
    explicit TFileOutput(int fd, size_t bufferSize = 262144);
    bool append(const char* data, size_t size) override;
    bool rewind(std::int64_t position) override;
    std::int64_t position() const override { return bufStart_ + static_cast<std::int64_t>(count_); }
    bool finish() override;

private:
    bool flush();
    bool writeAt(std::int64_t offset, const char* data, size_t size);

    int fd_;
    std::vector<char> buffer_;
    std::int64_t bufStart_ = 0;   // position of buffer_[0] in the new content
    size_t count_ = 0;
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
