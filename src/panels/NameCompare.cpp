/*
 * Compares two names byte by byte with ASCII capitals folded to small letters, and passes the rest
 * on at the first non-ASCII byte. The exact form breaks ties by raw bytes.
 */
#include "panels/NameCompare.h"

#include "platform/CaseMapping.h"

#include <algorithm>

namespace vrx::panels {

int CompareNames(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if ((x | y) >= 0x80) return os::compareIgnoreCase(a.substr(i), b.substr(i));
        if (x == y) continue;
        const unsigned fx = (x >= 'A' && x <= 'Z') ? x + 32u : x;
        const unsigned fy = (y >= 'A' && y <= 'Z') ? y + 32u : y;
        if (fx != fy) return fx < fy ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// "README" and "readme" tie when folded, then 'R' (0x52) sorts before 'r' (0x72), giving -1. Only
// identical bytes give 0.
int CompareNamesExact(std::string_view a, std::string_view b)
{
    const int folded = CompareNames(a, b);
    if (folded != 0) return folded;
    const int bytes = a.compare(b);
    return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

}  // namespace vrx::panels
