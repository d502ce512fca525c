#include "engines/OutputSink.h"

#include "platform/SystemCalls.h"
#include "platform/Writeback.h"

#include <cstring>

namespace vrx::engines {

namespace {

// Written content is handed to the disk in steps of this size while the rest is being made.
constexpr std::int64_t kWritebackStep = 8 << 20;

}  // namespace

TFileOutput::TFileOutput(int fd, size_t bufferSize) : fd_(fd), buffer_(bufferSize) {}

bool TFileOutput::writeAt(std::int64_t offset, const char* data, size_t size)
{
    if (filePos_ != offset) {
        if (os::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return ok_ = false;
        filePos_ = offset;
        if (writebackFrom_ > offset) writebackFrom_ = offset;
    }
    if (!os::writeAll(fd_, data, size)) return ok_ = false;
    filePos_ += static_cast<std::int64_t>(size);
    if (filePos_ - writebackFrom_ >= kWritebackStep) {
        os::startWriteback(fd_, writebackFrom_, filePos_ - writebackFrom_);
        writebackFrom_ = filePos_;
    }
    return true;
}

bool TFileOutput::flush()
{
    if (!ok_) return false;
    if (count_ == 0) return true;
    if (!writeAt(bufStart_, buffer_.data(), count_)) return false;
    bufStart_ += static_cast<std::int64_t>(count_);
    count_ = 0;
    return true;
}

bool TFileOutput::append(const char* data, size_t size)
{
    if (!ok_) return false;
    if (count_ + size > buffer_.size()) {
        if (!flush()) return false;
        // Long runs of unchanged input go straight from the caller's buffer to the file.
        if (size >= buffer_.size() / 2) {
            if (!writeAt(bufStart_, data, size)) return false;
            bufStart_ += static_cast<std::int64_t>(size);
            return true;
        }
    }
    std::memcpy(buffer_.data() + count_, data, size);
    count_ += size;
    return true;
}

bool TFileOutput::rewind(std::int64_t position)
{
    if (!ok_) return false;
    if (position >= bufStart_) {
        const std::int64_t keep = position - bufStart_;
        if (keep <= static_cast<std::int64_t>(count_)) count_ = static_cast<size_t>(keep);
        return true;
    }
    // The content from there on is already in the file: it is overwritten from position on,
    // and whatever is left beyond the final length is cut by finish().
    count_ = 0;
    bufStart_ = position;
    return true;
}

bool TFileOutput::finish()
{
    if (!flush()) return false;
    if (os::ftruncate(fd_, static_cast<off_t>(bufStart_)) != 0) return ok_ = false;
    return true;
}

bool TStringOutput::append(const char* data, size_t size)
{
    text_.append(data, size);
    return true;
}

bool TStringOutput::rewind(std::int64_t position)
{
    if (position < 0 || position > static_cast<std::int64_t>(text_.size())) return false;
    text_.resize(static_cast<size_t>(position));
    return true;
}

}  // namespace vrx::engines
