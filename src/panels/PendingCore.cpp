/*
 * Parses semicolon-separated file masks and matches names against them, formats sizes and times as
 * text, recases names and totals a folder tree. Masks are stored in upper and lower case at
 * parsing, so a match compares bytes without folding the name. The functions share no state; the
 * mask list and the file counter belong to the caller and are added to, not reset.
 */
#include "panels/PendingCore.h"

#include "platform/CaseMapping.h"
#include "platform/FolderReader.h"

#include <ctime>

namespace vrx {

void MakePartFilterList(std::string_view text, TPartFilterList& list)
{
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        while (!piece.empty() && static_cast<unsigned char>(piece.front()) <= ' ') piece.remove_prefix(1);
        while (!piece.empty() && static_cast<unsigned char>(piece.back()) <= ' ') piece.remove_suffix(1);
        // Empty pieces are dropped: "*.c;;*.h" gives two items, and blank text adds none.
        if (!piece.empty())
            list.push_back({os::toUpperCase(piece), os::toLowerCase(piece), static_cast<std::int32_t>(piece.size())});
        start = end + 1;
    }
}

TPartFilterList MakePartFilterList(std::string_view text)
{
    TPartFilterList list;
    MakePartFilterList(text, list);
    return list;
}

namespace {
// On a mismatch the scan goes back to the last star and lets it take one more byte, so no
// recursion is needed. A "?" stands for one byte, not one UTF-8 character. A mask tail of stars
// and dots may match nothing, which is how "*.*" accepts "readme".
bool glob(std::string_view n, std::string_view u, std::string_view l)
{
    size_t p = 0, k = 0, star = std::string_view::npos, mark = 0;
    while (p < n.size()) {
        if (k < u.size() && (u[k] == '?' || n[p] == u[k] || n[p] == l[k])) { ++p; ++k; }
        else if (k < u.size() && u[k] == '*') { star = k++; mark = p; }
        else if (star != std::string_view::npos) { k = star + 1; p = ++mark; }
        else return false;
    }
    while (k < u.size() && (u[k] == '*' || u[k] == '.')) ++k;
    return k == u.size();
}
}  // namespace

bool MatchPartFilterList(std::string_view name, const TPartFilterList& list, bool defaultResult)
{
    if (list.empty()) return defaultResult;
    for (const auto& item : list)
        if (glob(name, item.UpperMask, item.LowerMask)) return true;
    return false;
}

std::string FormatFileSize(std::uint32_t high, std::uint32_t low, std::int64_t size)
{
    // A nonzero size wins; high and low count only when it is zero, so high 1 with low 0 gives
    // 4294967296.
    std::uint64_t value = size != 0 ? static_cast<std::uint64_t>(size < 0 ? -size : size)
                                    : (static_cast<std::uint64_t>(high) << 32) | low;
    std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // 1234567 has six digits left at i = 1 and three at i = 4, giving "1 234 567".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return size < 0 ? "-" + out : out;
}

// A single ASCII lower-case letter keeps the name unchanged; "README.TXT" becomes "Readme.txt".
std::string NormalizeNameCase(std::string_view name)
{
    for (char c : name)
        if (c >= 'a' && c <= 'z') return std::string(name);
    if (name.empty()) return {};
    std::string lower = os::toLowerCase(name);
    lower[0] = static_cast<char>(lower[0] >= 'a' && lower[0] <= 'z' ? lower[0] - 32 : lower[0]);
    return lower;
}

std::string FileTimeToText(os::FileTime time)
{
    const struct timespec ts = os::toTimespec(time);
    struct tm local {};
    if (localtime_r(&ts.tv_sec, &local) == nullptr) return "unknown";
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%d.%m.%Y %H:%M", &local);
    return buffer;
}

// Folders add their contents but are not counted themselves; entries without info are skipped.
std::int64_t DirectorySize(const std::string& path, std::int64_t& fileCount)
{
    std::int64_t total = 0;
    os::FolderReader reader(path);
    while (auto e = reader.next()) {
        const std::string full = os::joinPath(path, e->name);
        auto info = os::linkInfo(full);
        if (!info) continue;
        if (info->isDirectory()) total += DirectorySize(full, fileCount);
        else { total += info->size; ++fileCount; }
    }
    return total;
}

bool IsFileTimeWithin(os::FileTime, int, int) { return true; }

}  // namespace vrx
