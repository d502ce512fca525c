/*
 * Builds a new name by walking the mask once: up to its first dot the wildcards draw on the name
 * without its extension, after it on the extension.
 */
#include "fileops/NameMask.h"

#include "core/DisplayTexts.h"

namespace vrx::fileops {

bool hasWildcards(std::string_view mask) { return mask.find_first_of("*?") != std::string_view::npos; }

// "*.bak" on "a.txt": the star yields "a", the dot moves it to prefix, "bak" is taken literally,
// and the end joins "a.bak".
std::string ApplyNameMask(std::string_view mask, std::string_view name)
{
    if (mask.empty()) return std::string(name);
    const std::string extension = ExtWithoutDot(name);
    const std::string namePart = NameWithoutExt(name);
    std::string_view part = namePart;
    std::string prefix;
    std::string result;
    bool sawDot = false;
    size_t sectionStart = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        const char c = mask[i];
        const size_t distance = i - sectionStart;
        if (c == '*') {
            // The rest of the part from the star's own position, so "x?*" keeps all but the first.
            if (distance < part.size()) result.append(part.substr(distance));
        } else if (c == '.') {
            // The first dot is only remembered and written at the end, or here once a second dot
            // follows.
            if (sawDot) prefix += '.';
            prefix += result;
            result.clear();
            part = extension;
            sawDot = true;
            sectionStart = i + 1;
        } else if (c == '?') {
            if (distance < part.size()) result += part[distance];
        } else {
            result += c;
        }
    }
    // With nothing after the last dot, no dot is added: "*.*" leaves a name without extension as
    // it is.
    if (sawDot && !result.empty()) prefix += '.';
    return prefix + result;
}

}  // namespace vrx::fileops
