#pragma once
// The Finder's mask list, matched the way MatchPartFilterList matches it, with the common
// shapes answered without the general matcher: "*", "*.*" (every name) and "*" followed by a
// plain ASCII text such as "*.conf" (a case-blind comparison of the name's end). A name search
// tests every entry of every folder, so this is the walk's inner loop.

#include "core/Masks.h"

#include <string>
#include <string_view>
#include <vector>

namespace vrx::finder {

class NameMasks {
public:
    explicit NameMasks(const TPartFilterList& list);

    // MatchPartFilterList(name, list, true).
    bool matches(std::string_view name) const;
    bool empty() const { return empty_; }

private:
    struct Mask {
        enum class Kind { Everything, Suffix, General } kind;
        std::string lowerSuffix;            // Suffix: ASCII, lower case
        const TPartFilterItem* item = nullptr;
    };
    std::vector<Mask> masks_;
    bool empty_ = true;
};

}  // namespace vrx::finder
