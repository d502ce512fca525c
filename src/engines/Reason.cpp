#include "engines/Reason.h"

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

}  // namespace vrx::engines
