#pragma once
// Turns the target text the user confirmed into a target folder and a name mask.

#include <string>
#include <string_view>

namespace vrx::fileops {

struct ResolvedTarget {
    bool valid = false;
    std::string folder;     // with a trailing "/"; empty: each entry stays in its own folder
    std::string nameMask;   // empty: names are kept
    std::string badFolder;  // when not valid: the folder named in "The given target path ... is invalid!"
};

// sourceFolder is the run's source folder, empty when the source is the Basket.
ResolvedTarget ResolveTarget(std::string_view targetText, std::string_view sourceFolder);

// Whether a path names an existing folder (a link to one counts).
bool isExistingFolder(const std::string& path);

}  // namespace vrx::fileops
