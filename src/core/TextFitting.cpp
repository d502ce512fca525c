#include "core/TextFitting.h"

#include "platform/CaseMapping.h"

#include <vector>

namespace vrx {

namespace {
constexpr std::string_view kElision = ".../";
}

std::string CutFirstFolder(std::string_view dir)
{
    if (dir.empty() || dir == "/") return {};
    const bool rooted = dir.front() == '/';
    if (rooted) dir.remove_prefix(1);
    // Only our own marker is dropped here, never the start of a hidden folder such as ".config/".
    if (dir.substr(0, kElision.size()) == kElision) dir.remove_prefix(kElision.size());
    std::string out;
    if (const auto slash = dir.find('/'); slash != std::string_view::npos) {
        out = std::string(kElision);
        out += dir.substr(slash + 1);
    }
    return rooted ? "/" + out : out;
}

std::string ShortenPathToWidth(std::string_view path, const TextWidth& width, int maxWidth)
{
    std::string result(path);
    if (path.size() <= 2) return result;
    const auto slash = path.rfind('/');
    std::string folder = slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    while (!folder.empty() && width(result) > maxWidth) {
        if (folder == "/.../")
            folder = std::string(kElision);
        else
            folder = CutFirstFolder(folder);
        result = folder + std::string(name);
    }
    return result;
}

std::string FitTextToWidth(std::string_view text, const TextWidth& width, int maxWidth)
{
    if (width(text) <= maxWidth) return std::string(text);
    // Character boundaries, so a cut never splits a UTF-8 sequence.
    std::vector<size_t> ends;
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        i += static_cast<size_t>(os::decodeUtf8(text, i, c));
        ends.push_back(i);
    }
    // The longest prefix that fits; widths grow with the prefix.
    size_t fitting = 0;
    size_t lo = 0, hi = ends.size();   // the answer lies in [lo, hi): count of whole characters
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (width(text.substr(0, ends[mid - 1])) <= maxWidth) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    fitting = lo;
    std::string out(text.substr(0, fitting == 0 ? 0 : ends[fitting - 1]));
    out += "..";
    return out;
}

}  // namespace vrx
