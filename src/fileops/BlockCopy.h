#pragma once
// Copies a file's bytes from one open descriptor to another in blocks of one fixed size,
// in the kernel (copy_file_range) where the file systems allow it, else by read and write.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace vrx::fileops {

// The run's one memory block: what each read and write moves.
inline constexpr std::size_t kCopyBlockSize = 1650000;
// What each copy_file_range call asks for. It needs no buffer, so its size only sets how often
// progress and the stop request are seen; a power of two keeps the page cache's large pages
// whole, which a block of 1,650,000 bytes would split at every boundary (a third slower).
inline constexpr std::size_t kKernelCopyChunk = std::size_t{2} << 20;

enum class BlockCopyStatus { Done, ReadFailed, WriteFailed, Stopped };

struct BlockCopyResult {
    BlockCopyStatus status = BlockCopyStatus::Done;
    int error = 0;              // errno of a failed read or write
    std::int64_t copied = 0;    // bytes that reached the target
};

// After every block: the block's byte count; returning false stops the copy.
using BlockCallback = std::function<bool(std::int64_t)>;

// Copies from the current positions until the end of the source. The buffer (at least one
// block) serves the read/write path, which takes over when copy_file_range is not possible.
BlockCopyResult copyBlocks(int in, int out, std::span<char> buffer, const BlockCallback& afterBlock);

// For a source with holes (fewer blocks than its size needs): only the stretches that hold
// data are copied, from the start, and the target is cut to size, so holes stay holes (as
// cp does). Holes count as copied bytes.
BlockCopyResult copySparseBlocks(int in, int out, std::int64_t size, std::span<char> buffer,
                                 const BlockCallback& afterBlock);

}  // namespace vrx::fileops
