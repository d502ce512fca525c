/*
 * Declares the mask, size, name, time and folder helpers. A mask text is parsed once into a list,
 * which can then be matched against many names.
 */
#pragma once
// Stand-ins for the core helpers until they land; same names and signatures.

#include "platform/FileInfo.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrx {

struct TPartFilterItem {
    std::string UpperMask;
    std::string LowerMask;
    // Bytes of the trimmed mask before case mapping.
    std::int32_t MaskLength = 0;
};
using TPartFilterList = std::vector<TPartFilterItem>;

void MakePartFilterList(std::string_view text, TPartFilterList& list);
TPartFilterList MakePartFilterList(std::string_view text);
// One matching item is enough; defaultResult is returned only for an empty list.
bool MatchPartFilterList(std::string_view name, const TPartFilterList& list, bool defaultResult = true);
std::string FormatFileSize(std::uint32_t high, std::uint32_t low, std::int64_t size);
inline std::string FormatFileSize(std::int64_t size) { return FormatFileSize(0, 0, size); }
std::string NormalizeNameCase(std::string_view name);
std::string FileTimeToText(os::FileTime time);
std::int64_t DirectorySize(const std::string& path, std::int64_t& fileCount);
bool IsFileTimeWithin(os::FileTime time, int unit, int amount);

}  // namespace vrx
