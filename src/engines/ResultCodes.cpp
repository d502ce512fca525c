/*
 * Translates one per-file result code into its interface text id or its English status word
 * through two parallel switches.
 */
#include "engines/ResultCodes.h"

namespace vrx::engines {

int ResultTextId(int code)
{
    switch (code) {
    case kResultFailed: return 10;
    case kResultSuccessful: return 11;
    case kResultNotFound: return 12;
    case kResultUnchanged: return 9;
    case kResultNotSupported: return 13;
    case kResultProtected: return 149;
    // Only single codes match, so a combined set such as 1 | 2 = 3 also gives 0.
    default: return 0;
    }
}

std::string_view ResultText(int code)
{
    switch (code) {
    case kResultFailed: return "failed";
    case kResultSuccessful: return "successful";
    case kResultNotFound: return "not found";
    case kResultUnchanged: return "unchanged";
    case kResultNotSupported: return "not supported";
    case kResultProtected: return "protected from changes";
    default: return {};
    }
}

}  // namespace vrx::engines
