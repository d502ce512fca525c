/*
 * Builds rename entries, either from a walk over chosen files or from a path as typed. Both ways
 * set folder and name first and then call ReadEntryDetails(), which builds the path from those two
 * and fills in the rest from disk. Only the typed path treats a failure there as an error.
 */
#include "renamer/RenameList.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace vrx {

namespace {

// "." and empty components change nothing and can go; ".." stays, because behind a symbolic
// link it does not lead where a textual shortening would.
std::string tidyPath(const std::string& path)
{
    std::string out;
    size_t i = 0;
    // The bound includes path.size() so that the part after the last slash is handled too:
    // "/a//./b/" becomes "/a/b".
    while (i <= path.size()) {
        const size_t slash = path.find('/', i);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        const std::string_view part(path.data() + i, end - i);
        if (!part.empty() && part != ".") {
            out += '/';
            out += part;
        }
        if (slash == std::string::npos) break;
        i = slash + 1;
    }
    return out.empty() ? "/" : out;
}

}  // namespace

bool ReadEntryDetails(TRenameEntry& entry)
{
    const std::string path = entry.path();
    mode_t mode = 0;
    if (!ReadFileIdentity(path, entry.identity, &mode, &entry.writeTime)) return false;
    entry.identityKnown = true;
    struct stat st {};
    st.st_mode = mode;
    entry.attributes = os::attributesFromStat(st, entry.name);
    // For a link, identity stays that of the link itself, while time and attributes come from its
    // target. A dangling link keeps its own.
    if (S_ISLNK(mode)) {
        if (const std::optional<os::FileInfo> target = os::fileInfo(path); target && !target->danglingLink) {
            entry.attributes = target->attributes;
            entry.writeTime = target->writeTime;
        }
    }
    return true;
}

bool MakeRenameEntry(const std::string& path, TRenameEntry& out, const std::string& currentFolder)
{
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    std::string full = path;
    if (full.front() != '/') {
        std::string cwd = currentFolder;
        if (cwd.empty()) {
            std::error_code error;
            cwd = std::filesystem::current_path(error).string();
            if (error) {
                errno = error.value();
                return false;
            }
        }
        full = cwd + "/" + full;
    }
    full = tidyPath(full);
    // Tested after tidying, so that "//" and "/." are caught as well.
    if (full == "/") {
        errno = EINVAL;   // the root has no name to change
        return false;
    }
    out.folder = os::parentFolder(full);
    out.name = std::string(os::baseName(full));
    return ReadEntryDetails(out);
}

bool CopyChosen(TRenameList& target, ChosenFileSource& source)
{
    source.rewind();
    bool any = false;
    std::int32_t position = 0;
    TChosenFile chosen;
    while (source.next(chosen)) {
        any = true;
        ++position;
        TRenameEntry entry;
        entry.folder = chosen.folder;
        entry.name = chosen.name;
        entry.attributes = chosen.attributes;
        entry.sourceIndex = position;
        // The result is ignored on purpose: a file that is gone keeps the attributes set above,
        // and identityKnown stays false.
        ReadEntryDetails(entry);
        target.push_back(std::move(entry));
    }
    return any;
}

// "a.tar.gz" gives 6, ".profile" its length 8. In "sub.d/readme" the dot lies before the last
// component, so the result is the length, 12.
std::size_t ExtensionStart(const std::string& name, bool isFolder)
{
    if (isFolder) return name.size();
    // A new name may lead into subfolders; only its last component has an extension.
    const auto slash = name.rfind('/');
    const size_t first = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot <= first) return name.size();
    return dot + 1;
}

}  // namespace vrx
