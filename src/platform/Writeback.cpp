#include "platform/Writeback.h"

#include <fcntl.h>

namespace vrx::os {

void startWriteback(int fd, std::int64_t offset, std::int64_t length)
{
    // Outside the system-call seam on purpose: a hint that cannot fail the caller.
    (void)::sync_file_range(fd, static_cast<off64_t>(offset), static_cast<off64_t>(length), SYNC_FILE_RANGE_WRITE);
}

}  // namespace vrx::os
