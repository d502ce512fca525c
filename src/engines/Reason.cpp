/*
 * Makes the reason that goes with a file's result code, from a system error, the engine's words or
 * a file's mode, and puts it into one line of text.
 */
#include "engines/Reason.h"

#include <sys/stat.h>

#include <cstring>

namespace vrx::engines {

std::string TReason::Describe() const
{
    if (Errno == 0) return Text;
    const std::string system = std::strerror(Errno);
    return Text.empty() ? system : Text + ": " + system;
}

TReason SystemReason(std::string_view operation, int error) { return TReason{error, std::string(operation)}; }

TReason EngineReason(std::string_view text) { return TReason{0, std::string(text)}; }

TReason NotRegularReason(unsigned mode)
{
    // The type bits form one number rather than separate flags, so they are masked out and
    // compared whole.
    switch (mode & S_IFMT) {
    case S_IFIFO: return EngineReason("a named pipe, not a regular file");
    case S_IFSOCK: return EngineReason("a socket, not a regular file");
    case S_IFCHR:
    case S_IFBLK: return EngineReason("a device, not a regular file");
    case S_IFDIR: return EngineReason("a folder, not a regular file");
    default: return EngineReason("not a regular file");
    }
}

}  // namespace vrx::engines
