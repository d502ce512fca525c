#include "fileops/BlockCopy.h"

#include "platform/SystemCalls.h"

#include <algorithm>
#include <cerrno>

namespace vrx::fileops {

namespace {

// copy_file_range cannot serve this pair of files (other file systems, special files,
// old kernels); the plain path can.
bool kernelCopyUnavailable(int error)
{
    return error == EXDEV || error == ENOTSUP || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS ||
           error == EBADF;
}

bool isWriteSideError(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS;
}

}  // namespace

namespace {

// Copies from the current positions: `limit` bytes, or to the end of the source when negative.
// Adds to result; false when it ended with a failure or a stop (result says which).
bool copyStretch(int in, int out, std::int64_t limit, std::span<char> buffer, const BlockCallback& afterBlock,
                 BlockCopyResult& result)
{
    const std::size_t block = std::min(buffer.size(), kCopyBlockSize);
    const auto wanted = [&limit](std::size_t most) {
        return limit < 0 ? most : static_cast<std::size_t>(std::min<std::int64_t>(limit, static_cast<std::int64_t>(most)));
    };
    std::int64_t done = 0;
    bool kernel = true;
    while (kernel && limit != 0) {
        const ssize_t n = os::copyFileRange(in, nullptr, out, nullptr, wanted(kKernelCopyChunk));
        if (n > 0) {
            result.copied += n;
            done += n;
            if (limit > 0) limit -= n;
            if (!afterBlock(n)) {
                result.status = BlockCopyStatus::Stopped;
                return false;
            }
            continue;
        }
        if (n == 0) {
            // The end; or, before any byte, a file system that reports nothing to copy
            // (proc files), where read() tells.
            if (done > 0) return true;
            kernel = false;
            break;
        }
        const int error = errno;
        if (kernelCopyUnavailable(error)) {
            kernel = false;
            break;
        }
        result.status = isWriteSideError(error) ? BlockCopyStatus::WriteFailed : BlockCopyStatus::ReadFailed;
        result.error = error;
        return false;
    }
    while (limit != 0) {
        const std::size_t want = wanted(block);
        const ssize_t n = os::readFull(in, buffer.data(), want);
        if (n < 0) {
            result.status = BlockCopyStatus::ReadFailed;
            result.error = errno;
            return false;
        }
        if (n == 0) return true;
        if (!os::writeAll(out, buffer.data(), static_cast<std::size_t>(n))) {
            result.status = BlockCopyStatus::WriteFailed;
            result.error = errno;
            return false;
        }
        result.copied += n;
        if (limit > 0) limit -= n;
        if (!afterBlock(n)) {
            result.status = BlockCopyStatus::Stopped;
            return false;
        }
        if (static_cast<std::size_t>(n) < want) return true;
    }
    return true;
}

}  // namespace

BlockCopyResult copyBlocks(int in, int out, std::span<char> buffer, const BlockCallback& afterBlock)
{
    BlockCopyResult result;
    copyStretch(in, out, -1, buffer, afterBlock, result);
    return result;
}

BlockCopyResult copySparseBlocks(int in, int out, std::int64_t size, std::span<char> buffer,
                                 const BlockCallback& afterBlock)
{
    BlockCopyResult result;
    std::int64_t position = 0;
    while (position < size) {
        const off_t data = os::lseek(in, position, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;   // only a hole is left
        if (data < 0) {
            // The file system cannot tell where the data is: all of it is copied.
            if (os::lseek(in, position, SEEK_SET) < 0 || os::lseek(out, position, SEEK_SET) < 0) {
                result.status = BlockCopyStatus::ReadFailed;
                result.error = errno;
                return result;
            }
            copyStretch(in, out, -1, buffer, afterBlock, result);
            return result;
        }
        off_t hole = os::lseek(in, data, SEEK_HOLE);
        if (hole < 0 || hole > size) hole = static_cast<off_t>(size);
        // The hole before the data stays a hole in the target; it counts as done.
        result.copied += data - position;
        if (data > position && !afterBlock(data - position)) {
            result.status = BlockCopyStatus::Stopped;
            return result;
        }
        if (os::lseek(in, data, SEEK_SET) < 0 || os::lseek(out, data, SEEK_SET) < 0) {
            result.status = BlockCopyStatus::ReadFailed;
            result.error = errno;
            return result;
        }
        if (!copyStretch(in, out, hole - data, buffer, afterBlock, result)) return result;
        position = hole;
    }
    // A hole at the end is made by the length alone.
    if (size > position) {
        result.copied += size - position;
        afterBlock(size - position);
    }
    if (os::ftruncate(out, static_cast<off_t>(size)) != 0) {
        result.status = BlockCopyStatus::WriteFailed;
        result.error = errno;
    }
    return result;
}

}  // namespace vrx::fileops
