/*
 * Builds the new content of a file from buffered bytes and stretches copied from the input. Once
 * the output is open, the content is three pieces in order: what the file holds up to bufStart_,
 * then count_ buffered bytes, then a pending run of runLength_ input bytes. Buffered bytes cannot
 * follow a run, so append() stores the run first. A failed open, write or copy clears ok_, and
 * later appends, rewinds and flushes then fail too. finish() comes last, because only it stores
 * the pending pieces and sets the file's length.
 */
#include "engines/OutputSink.h"

#include "platform/SystemCalls.h"
#include "platform/Writeback.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vrx::engines {

namespace {

// Written content is handed to the disk in steps of this size while the rest is being made.
constexpr std::int64_t kWritebackStep = 8 << 20;
// One in-kernel copy at most this long, so a huge stretch does not hold the call for long.
constexpr std::int64_t kKernelPiece = 64 << 20;

// Errors after which plain reading and writing may still work, such as EXDEV for two different
// file systems. Any other error, a full disk for instance, ends the copy.
bool kernelCopyUnsupported(int error)
{
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP;
}

}  // namespace

TFileOutput::TFileOutput(int fd, size_t bufferSize) : fd_(fd), buffer_(bufferSize) {}

// fd_ stays -1 until open() runs the opener; until then prefix_ alone describes the content.
TFileOutput::TFileOutput(int sourceFd, Opener openOutput, size_t bufferSize, size_t kernelCopyFrom)
    : fd_(-1), sourceFd_(sourceFd), opener_(std::move(openOutput)), kernelCopyFrom_(kernelCopyFrom),
      buffer_(bufferSize)
{
}

std::int64_t TFileOutput::position() const
{
    // With bufStart_ 1000, 50 buffered bytes and a run of 200 the position is 1250.
    if (fd_ < 0) return prefix_;
    return bufStart_ + static_cast<std::int64_t>(count_) + runLength_;
}

bool TFileOutput::open()
{
    // The constructor that takes a descriptor leaves opener_ empty, so a negative descriptor given
    // there fails here.
    if (!opener_) return ok_ = false;
    fd_ = opener_();
    if (fd_ < 0) return ok_ = false;
    // What was given so far is the input's first bytes: they are copied like any other stretch.
    runSource_ = 0;
    // A prefix of 5000 becomes a run of 5000 bytes from input offset 0; the buffer is still empty,
    // so position() gives 5000 before and after.
    runLength_ = prefix_;
    return true;
}

void TFileOutput::written(std::int64_t end)
{
    // Starting from 0, writes that end at 3 and 6 MiB start nothing; one that ends at 9 MiB hands
    // over all 9 MiB.
    if (end - writebackFrom_ >= kWritebackStep) {
        os::startWriteback(fd_, writebackFrom_, end - writebackFrom_);
        writebackFrom_ = end;
    }
}

bool TFileOutput::writeAt(std::int64_t offset, const char* data, size_t size)
{
    // The descriptor's offset is elsewhere after a rewind, or after a kernel copy, which does not
    // move it.
    if (filePos_ != offset) {
        if (os::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return ok_ = false;
        filePos_ = offset;
        if (writebackFrom_ > offset) writebackFrom_ = offset;
    }
    if (!os::writeAll(fd_, data, size)) return ok_ = false;
    filePos_ += static_cast<std::int64_t>(size);
    written(filePos_);
    return true;
}

bool TFileOutput::copyAt(std::int64_t offset, std::int64_t sourceOffset, std::int64_t length)
{
    if (writebackFrom_ > offset) writebackFrom_ = offset;
    while (length > 0) {
        if (kernelCopy_) {
            // With explicit offsets the kernel moves neither descriptor's own offset: filePos_
            // stays true, and whoever is reading the input through sourceFd_ keeps its place. The
            // pread below serves the same end.
            off_t in = static_cast<off_t>(sourceOffset);
            off_t out = static_cast<off_t>(offset);
            const ssize_t n = os::copyFileRange(sourceFd_, &in, fd_, &out,
                                                static_cast<size_t>(std::min(length, kKernelPiece)));
            if (n > 0) {
                sourceOffset += n;
                offset += n;
                length -= n;
                written(offset);
                continue;
            }
            if (n == 0) {   // the input shrank under us
                errno = EIO;
                return ok_ = false;
            }
            if (!kernelCopyUnsupported(errno)) return ok_ = false;
            // The offsets have already moved past what was copied, so the fallback goes on from
            // there, and later copies skip the attempt.
            kernelCopy_ = false;
        }
        // The buffer is empty here: it serves as the bounce buffer.
        const size_t want = static_cast<size_t>(std::min<std::int64_t>(length, static_cast<std::int64_t>(buffer_.size())));
        const ssize_t got = os::pread(sourceFd_, buffer_.data(), want, static_cast<off_t>(sourceOffset));
        if (got <= 0) {
            // A read at the end of the file sets no errno, so one is given for the caller to
            // report.
            if (got == 0) errno = EIO;
            return ok_ = false;
        }
        if (!writeAt(offset, buffer_.data(), static_cast<size_t>(got))) return false;
        sourceOffset += got;
        offset += got;
        length -= got;
    }
    return true;
}

bool TFileOutput::flush()
{
    if (!ok_) return false;
    if (count_ == 0) return true;
    if (!writeAt(bufStart_, buffer_.data(), count_)) return false;
    // bufStart_ grows by what count_ loses, so position() does not change.
    bufStart_ += static_cast<std::int64_t>(count_);
    count_ = 0;
    return true;
}

bool TFileOutput::flushRun()
{
    // The buffer goes first: its content precedes the run, and copyAt() may need it empty as its
    // bounce buffer.
    if (!flush()) return false;
    if (runLength_ == 0) return true;
    if (!copyAt(bufStart_, runSource_, runLength_)) return false;
    bufStart_ += runLength_;
    runLength_ = 0;
    return true;
}

bool TFileOutput::copySource(std::int64_t sourceOffset, std::int64_t length)
{
    if (!ok_ || sourceFd_ < 0) return ok_ = false;
    if (length <= 0) return true;
    if (fd_ < 0) {
        // With a prefix of 100, a stretch at input offset 100 only lengthens the prefix; one at
        // 160 means input was left out, so the output has to be opened.
        if (sourceOffset == prefix_) {
            prefix_ += length;
            return true;
        }
        if (!open()) return false;
    }
    if (runLength_ > 0 && sourceOffset == runSource_ + runLength_) {
        runLength_ += length;
        return true;
    }
    if (!flushRun()) return false;
    runSource_ = sourceOffset;
    runLength_ = length;
    return true;
}

bool TFileOutput::appendSource(const char* data, size_t size, std::int64_t sourceOffset)
{
    if (!ok_) return false;
    if (sourceFd_ < 0) return append(data, size);
    const auto length = static_cast<std::int64_t>(size);
    // Unchanged content that is still the input's start, or continues a stretch being copied.
    const bool continues = fd_ < 0 ? sourceOffset == prefix_ : runLength_ > 0 && sourceOffset == runSource_ + runLength_;
    // Once kernel copies are refused, an opened output takes the bytes from data, which saves
    // reading them a second time. Before opening, a continuing stretch costs nothing either way.
    if (size == 0 || (continues && (fd_ < 0 || kernelCopy_)) || (kernelCopy_ && size >= kernelCopyFrom_))
        return copySource(sourceOffset, length);
    return append(data, size);
}

bool TFileOutput::append(const char* data, size_t size)
{
    if (!ok_) return false;
    if (fd_ < 0) {
        if (size == 0) return true;
        if (!open()) return false;
    }
    if (runLength_ > 0 && !flushRun()) return false;
    // With the default buffer of 262144 bytes and 200000 held, another 100000 cause a flush and
    // are then buffered; 150000, over half the buffer, go straight to the file. Anything smaller
    // than half fits after the flush.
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

// Drops content from the end backwards: first the run, then the buffer, then what the file holds.
// With bufStart_ 1000, 50 buffered bytes and a run of 200, going back to 1100 leaves a run of 50,
// to 1020 leaves 20 buffered bytes and no run, and to 900 empties both. A position past the end
// changes nothing.
bool TFileOutput::rewind(std::int64_t position)
{
    if (!ok_) return false;
    if (fd_ < 0) {
        prefix_ = std::min(prefix_, position);
        return true;
    }
    if (runLength_ > 0) {
        const std::int64_t runStart = bufStart_ + static_cast<std::int64_t>(count_);
        if (position >= runStart) {
            runLength_ = std::min(runLength_, position - runStart);
            return true;
        }
        runLength_ = 0;
    }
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
    // Content that never left the prefix gets its file here, so calling finish() always asks for
    // an output.
    if (fd_ < 0 && !open()) return false;
    if (!flushRun()) return false;
    // bufStart_ is the full length only now that flushRun() has left nothing pending.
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
    // A position past the end is refused, since resize() would fill the gap with zero bytes.
    if (position < 0 || position > static_cast<std::int64_t>(text_.size())) return false;
    text_.resize(static_cast<size_t>(position));
    return true;
}

}  // namespace vrx::engines
