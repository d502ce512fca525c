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

BlockCopyResult copyBlocks(int in, int out, std::span<char> buffer, const BlockCallback& afterBlock)
{
    BlockCopyResult result;
    const std::size_t block = std::min(buffer.size(), kCopyBlockSize);
    bool kernel = true;
    while (kernel) {
        const ssize_t n = os::copyFileRange(in, nullptr, out, nullptr, kKernelCopyChunk);
        if (n > 0) {
            result.copied += n;
            if (!afterBlock(n)) {
                result.status = BlockCopyStatus::Stopped;
                return result;
            }
            continue;
        }
        if (n == 0) {
            // The end; or, before any byte, a file system that reports nothing to copy
            // (proc files), where read() tells.
            if (result.copied > 0) return result;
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
        return result;
    }
    for (;;) {
        const ssize_t n = os::readFull(in, buffer.data(), block);
        if (n < 0) {
            result.status = BlockCopyStatus::ReadFailed;
            result.error = errno;
            return result;
        }
        if (n == 0) return result;
        if (!os::writeAll(out, buffer.data(), static_cast<std::size_t>(n))) {
            result.status = BlockCopyStatus::WriteFailed;
            result.error = errno;
            return result;
        }
        result.copied += n;
        if (!afterBlock(n)) {
            result.status = BlockCopyStatus::Stopped;
            return result;
        }
        if (static_cast<std::size_t>(n) < block) return result;
    }
}

}  // namespace vrx::fileops
