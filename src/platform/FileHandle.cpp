/*
 * Closes the descriptor after clearing the field, so a repeated reset does nothing.
 */
#include "platform/FileHandle.h"

#include "platform/SystemCalls.h"

namespace vrx::os {

int FileHandle::reset()
{
    if (fd_ < 0) return 0;
    const int fd = std::exchange(fd_, -1);
    return close(fd);
}

}  // namespace vrx::os
