#pragma once
// Helpers shared by the engine tests: names in a folder, requests as the window builds them.

#include "engines/ReplaceRequest.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vrx::test {

inline std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline engines::TReplaceRequest request(const std::string& find, const std::string& replace = "",
                                        bool caseSensitive = true, bool wholeWord = false)
{
    engines::TRequestOptions options;
    options.CaseSensitive = caseSensitive;
    options.WholeWord = wholeWord;
    return engines::InitReplacerStructure(find, replace, options);
}

}  // namespace vrx::test
