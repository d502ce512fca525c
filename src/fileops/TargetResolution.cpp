/*
 * Splits the target text at its last slash into a folder and a name mask, then checks the folder
 * on disk. A relative folder is taken from the source folder, and without one the target is
 * invalid. Failures return early with badFolder set and valid false.
 */
#include "fileops/TargetResolution.h"

#include "fileops/NameMask.h"
#include "platform/SystemCalls.h"

namespace vrx::fileops {

bool isExistingFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && os::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

std::string withSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

ResolvedTarget ResolveTarget(std::string_view targetText, std::string_view sourceFolder)
{
    ResolvedTarget out;
    const auto slash = targetText.rfind('/');
    // The slash stays with the folder, so "/x" gives the folder "/" and not an empty one.
    std::string folder = slash == std::string_view::npos ? std::string() : std::string(targetText.substr(0, slash + 1));
    out.nameMask = slash == std::string_view::npos ? std::string(targetText) : std::string(targetText.substr(slash + 1));

    std::string base;  // where a bare name would be looked up as a folder
    if (folder.empty()) {
        // A bare name: every entry keeps its own folder (a rename or a copy in place).
        if (!sourceFolder.empty()) base = withSlash(std::string(sourceFolder));
    } else {
        if (folder.front() != '/') {
            if (sourceFolder.empty()) {
                out.badFolder = folder;
                return out;
            }
            folder = withSlash(std::string(sourceFolder)) + folder;
        }
        if (!isExistingFolder(folder)) {
            out.badFolder = folder;
            return out;
        }
        base = folder;
    }
    out.folder = folder;
    // A last part that names an existing folder is the target, not a new name. From "/home/u",
    // "sub/new" becomes folder "/home/u/sub/new/" with no mask if that folder exists, else folder
    // "/home/u/sub/" with mask "new".
    if (!out.nameMask.empty() && !hasWildcards(out.nameMask) && !base.empty() &&
        isExistingFolder(base + out.nameMask)) {
        out.folder = withSlash(base + out.nameMask);
        out.nameMask.clear();
    }
    out.valid = true;
    return out;
}

}  // namespace vrx::fileops
