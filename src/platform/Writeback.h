#pragma once
// Early writeback for files written in one long stream: the disk starts on the first pieces
// while later ones are still being made, so the flush at the end has little left to do.

#include <cstdint>

namespace vrx::os {

// Asks the kernel to start writing the dirty pages of [offset, offset + length) without
// waiting for them. Advisory only: nothing depends on it, so failures are ignored.
void startWriteback(int fd, std::int64_t offset, std::int64_t length);

}  // namespace vrx::os
