// Mask parsing and matching on arbitrary bytes: the first line is the mask text, the rest the
// name. No crash; both case forms line up; and a mask without "*" that matches covers exactly
// as many characters as the name has (unless it is all dots, which may outlast the name).
#include "core/Masks.h"

#include "platform/CaseMapping.h"

#include <string_view>

namespace {

size_t characters(std::string_view text)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        char32_t c = 0;
        i += static_cast<size_t>(vrx::os::decodeUtf8(text, i, c));
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto newline = text.find('\n');
    const std::string_view masks = text.substr(0, newline);
    const std::string_view name = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    const vrx::TPartFilterList list = vrx::MakePartFilterList(masks);
    (void)vrx::MatchPartFilterList(name, list, true);
    for (const vrx::TPartFilterItem& item : list) {
        if (item.UpperMask.size() != item.LowerMask.size() || item.MaskLength <= 0) __builtin_trap();
        if (!vrx::MatchPartFilter(name, item)) continue;
        const std::string_view mask = item.UpperMask;
        if (mask.find('*') != std::string_view::npos) continue;
        if (mask.find_first_not_of('.') == std::string_view::npos) continue;
        if (characters(mask) != characters(name)) __builtin_trap();
    }
    return 0;
}
