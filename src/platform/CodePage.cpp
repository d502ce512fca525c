#include "platform/CodePage.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace vrx::os {

std::string defaultOemCodePage()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        const std::string_view v(value);
        for (const char* cyrillic : {"ru", "uk", "be", "bg"})
            if (v.substr(0, 2) == cyrillic) return "CP866";
        return "CP437";
    }
    return "CP437";
}

CodePageConverter::CodePageConverter(const std::string& from, const std::string& to)
    : cd_(iconv_open(to.c_str(), from.c_str())), fromUtf8_(from == "UTF-8" || from == "UTF8")
{
}

CodePageConverter::~CodePageConverter()
{
    if (valid()) iconv_close(cd_);
}

std::optional<std::string> CodePageConverter::convert(std::string_view text) const
{
    if (!valid()) return std::nullopt;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    std::vector<char> buffer(text.size() * 4 + 16);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        const size_t r = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // Unconvertible or broken input: one byte becomes '?', then go on.
            out += '?';
            ++in;
            --inLeft;
            while (fromUtf8_ && inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
                ++in;
                --inLeft;
            }
        }
    }
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer.data(), buffer.size() - outLeft);
    return out;
}

std::optional<std::string> fromUtf8(std::string_view text, const std::string& codePage)
{
    return CodePageConverter("UTF-8", codePage).convert(text);
}

std::optional<std::string> toUtf8(std::string_view text, const std::string& codePage)
{
    return CodePageConverter(codePage, "UTF-8").convert(text);
}

}  // namespace vrx::os
