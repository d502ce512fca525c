/*
 * Converts between paths and file URLs byte by byte, without regard to the text encoding. For an
 * absolute path the two functions undo each other, because a "%" in the path is itself encoded.
 */
#include "lobridge/FileUrl.h"

#include <unistd.h>

#include <cstdlib>

namespace vrx::lobridge {

namespace {

bool keptAsIs(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string FileUrl(std::string_view path)
{
    std::string absolute;
    if (path.empty() || path.front() != '/') {
        char buffer[4096];
        if (::getcwd(buffer, sizeof buffer)) absolute = buffer;
        absolute += '/';
    }
    absolute += path;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    // An encoded byte takes three characters, so this covers the longest result.
    url.reserve(url.size() + absolute.size() * 3);
    for (const char ch : absolute) {
        // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 127 too:
        // byte 0xC3 becomes "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            url.push_back(ch);
        } else {
            url.push_back('%');
            url.push_back(kHex[c >> 4]);
            url.push_back(kHex[c & 15]);
        }
    }
    return url;
}

std::string PathFromFileUrl(std::string_view url)
{
    constexpr std::string_view kScheme = "file://";
    if (url.substr(0, kScheme.size()) != kScheme) return {};
    url.remove_prefix(kScheme.size());
    std::string path;
    for (size_t i = 0; i < url.size(); ++i) {
        // A "%" without two hex digits after it is kept as it stands: "%zz" passes unchanged,
        // while "%20" becomes one space and its digits are skipped.
        if (url[i] == '%' && i + 2 < url.size() && hexValue(url[i + 1]) >= 0 && hexValue(url[i + 2]) >= 0) {
            path.push_back(static_cast<char>(hexValue(url[i + 1]) * 16 + hexValue(url[i + 2])));
            i += 2;
        } else {
            path.push_back(url[i]);
        }
    }
    return path;
}

}  // namespace vrx::lobridge
