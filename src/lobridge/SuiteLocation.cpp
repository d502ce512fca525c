/*
 * Finds the suite's executable: the configured folder comes first, then the absolute folders of
 * PATH in order, and an empty string means none had it.
 */
#include "lobridge/OfficeSuite.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace vrx::lobridge {

std::string SuiteProgram()
{
    const std::string own = std::string(VRX_OFFICE_PROGRAM_DIR) + "/soffice";
    if (::access(own.c_str(), X_OK) == 0) return own;
    const char* path = ::getenv("PATH");
    std::string_view folders = path ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        const size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        // With "/a:/b" the first turn takes /a and leaves "/b"; the second leaves nothing, which
        // ends the loop.
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        if (folder.empty() || folder.front() != '/') continue;   // never a relative folder
        const std::string candidate = std::string(folder) + "/soffice";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

}  // namespace vrx::lobridge
