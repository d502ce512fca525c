#include "finder/NameMasks.h"

#include <gtest/gtest.h>

#include <random>

namespace vrx::finder {
namespace {

// The shortcuts must answer exactly as the general matcher does, on names and masks built from
// the characters where they could go wrong: dots, letter case, stars, and multi-byte letters.
TEST(NameMasks, AgreeWithTheGeneralMatcher)
{
    std::mt19937 random(99);
    const std::vector<std::string> nameParts = {"a", "A", "c", "C", ".", "conf", "CONF", "é", "É", "\xC3", "x"};
    const std::vector<std::string> maskTexts = {
        "*", "**", "*.*", "*.", "*..", "*.conf", "*.CONF", "*c", "*.c;*.a", "a*", "*.?", "*a.c", "*é", "?*", "*.conf;x",
        "*conf*", "a", ""};
    for (int round = 0; round < 20000; ++round) {
        std::string name;
        const int length = 1 + static_cast<int>(random() % 6);
        for (int k = 0; k < length; ++k) name += nameParts[random() % nameParts.size()];
        const std::string& maskText = maskTexts[static_cast<size_t>(round) % maskTexts.size()];
        const TPartFilterList list = MakePartFilterList(maskText);
        const NameMasks masks(list);
        ASSERT_EQ(masks.matches(name), MatchPartFilterList(name, list, true)) << "'" << name << "' / '" << maskText << "'";
    }
}

}  // namespace
}  // namespace vrx::finder
