/*
 * Sorts a list of file masks by shape once, so that testing a name is mostly cheap. The
 * constructor marks a mask as matching everything, as a plain ending, or as general; matches()
 * then tries them in list order until one fits, and only general ones reach MatchPartFilter.
 */
#include "finder/NameMasks.h"

namespace vrx::finder {

namespace {

inline char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

}  // namespace

NameMasks::NameMasks(const TPartFilterList& list) : empty_(list.empty())
{
    for (const TPartFilterItem& item : list) {
        const std::string_view text = item.LowerMask;
        // Keeps a pointer into the caller's list, which must outlive this object and stay
        // unchanged.
        Mask mask{Mask::Kind::General, {}, &item};
        if (text.find_first_not_of('*') == std::string_view::npos || text == "*.*") {
            mask.kind = Mask::Kind::Everything;
        } else if (text.size() > 1 && text[0] == '*') {
            const std::string_view rest = text.substr(1);
            // An ending made only of dots, as in "*.", is left to the general matcher, and so is
            // one with non-ASCII bytes, which asciiLower() cannot fold.
            bool plain = rest.find_first_not_of('.') != std::string_view::npos;
            for (const char c : rest)
                plain = plain && c != '*' && c != '?' && static_cast<unsigned char>(c) < 0x80;
            if (plain) {
                mask.kind = Mask::Kind::Suffix;
                for (const char c : rest) mask.lowerSuffix += asciiLower(c);
            }
        }
        masks_.push_back(std::move(mask));
    }
}

bool NameMasks::matches(std::string_view name) const
{
    // No masks means no restriction.
    if (empty_) return true;
    for (const Mask& mask : masks_) {
        switch (mask.kind) {
        case Mask::Kind::Everything:
            return true;
        case Mask::Kind::Suffix: {
            const std::string& s = mask.lowerSuffix;
            if (name.size() < s.size()) break;
            const char* tail = name.data() + name.size() - s.size();
            bool same = true;
            for (size_t i = 0; same && i < s.size(); ++i) same = asciiLower(tail[i]) == s[i];
            if (same) return true;
            break;
        }
        case Mask::Kind::General:
            if (MatchPartFilter(name, *mask.item)) return true;
            break;
        }
    }
    return false;
}

}  // namespace vrx::finder
