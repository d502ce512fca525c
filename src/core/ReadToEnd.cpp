/*
 * Collects a descriptor's bytes in 64 KiB blocks; after a failed read, the blocks already appended
 * stay in content.
 */
#include "core/ReadToEnd.h"

#include "platform/SystemCalls.h"

namespace vrx {

bool ReadToEnd(int fd, std::string& content)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = os::read(fd, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) return true;
        content.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace vrx
