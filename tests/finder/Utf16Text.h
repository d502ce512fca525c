#pragma once
// ASCII text as UTF-16LE bytes, for files the search must read in that form.

#include <string>
#include <string_view>

namespace vrx::finder::test {

inline std::string utf16(std::string_view ascii)
{
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

}  // namespace vrx::finder::test
