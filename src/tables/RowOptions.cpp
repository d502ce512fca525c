/*
 * Reads the option letters in one pass, carrying a pending "-" to the next letter: "C -W" sets
 * matchCase to 1 and wholeWord to 0 and leaves the rest at -1.
 */
#include "tables/RowOptions.h"

namespace vrx::tables {

bool ParseRowOptions(std::string_view text, RowOptions& options)
{
    options = RowOptions{};
    bool off = false;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (off) return false;
            continue;
        }
        if (c == '-') {
            if (off) return false;
            off = true;
            continue;
        }
        int* slot = nullptr;
        switch (c) {
        case 'c': case 'C': slot = &options.matchCase; break;
        case 'w': case 'W': slot = &options.wholeWord; break;
        case 'd': case 'D': slot = &options.wildcards; break;
        case 'a': case 'A': slot = &options.extra; break;
        default: return false;
        }
        *slot = off ? 0 : 1;
        off = false;
    }
    // A "-" with no letter after it, as in "C-", is an error.
    return !off;
}

}  // namespace vrx::tables
