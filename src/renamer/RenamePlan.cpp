#include "renamer/RenamePlan.h"

#include "core/DisplayTexts.h"
#include "platform/CaseMapping.h"
#include "platform/FileSystemKind.h"
#include "platform/FolderReader.h"
#include "platform/SystemCalls.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace vrx {

std::string_view ConflictText(TRenameConflict conflict)
{
    switch (conflict) {
    case TRenameConflict::None: return "";
    case TRenameConflict::EmptyName: return "empty name";
    case TRenameConflict::NameTooLong: return "name longer than 255 bytes";
    case TRenameConflict::DotName: return "name is \".\" or \"..\"";
    case TRenameConflict::FileGivenTwice: return "file given twice";
    case TRenameConflict::SameNewName: return "same new name as another file";
    case TRenameConflict::TargetExists: return "new name exists";
    }
    return "";
}

std::string PathKey(const std::string& path, bool ignoreCase)
{
    return ignoreCase ? os::toLowerCase(path) : path;
}

namespace {

TRenameConflict nameConflict(std::string_view newName)
{
    if (newName.empty() || newName.back() == '/') return TRenameConflict::EmptyName;
    size_t i = 0;
    while (i <= newName.size()) {
        const size_t slash = std::min(newName.find('/', i), newName.size());
        const std::string_view part = newName.substr(i, slash - i);
        if (part == "." || part == "..") return TRenameConflict::DotName;
        if (part.size() > kMaxNameBytes) return TRenameConflict::NameTooLong;
        i = slash + 1;
    }
    return TRenameConflict::None;
}

// Above this many entries of one folder, one read of the folder answers "is this name taken"
// faster than a look-up per name.
constexpr std::size_t kListFolderFrom = 32;

// Names present in a folder (case-folded where case is ignored); false when it cannot be read.
bool readFolderNames(const std::string& folder, bool ignoreCase, std::unordered_set<std::string>& names)
{
    os::FolderReader reader(folder);
    if (!reader.isOpen()) return false;
    while (const std::optional<os::FolderEntry> entry = reader.next()) names.insert(PathKey(entry->name, ignoreCase));
    return reader.readError() == 0;
}

void setConflict(TPlannedRename& item, TRenameConflict conflict, std::size_t with = kNoEntry)
{
    item.conflict = conflict;
    item.conflictWith = with;
}

}  // namespace

TRenamePlan PlanRenames(const TRenameList& list, const TRenamerFileStructure& settings, const TFolderCaseProbe& probe)
{
    TRenamePlan plan;
    plan.items.resize(list.size());
    std::unordered_map<std::string, bool> caseByFolder;
    std::unordered_map<std::string, std::pair<std::string, std::string>> formsByFolder;   // shown, for the mask
    TRenamerFileStructure numbered = settings;

    std::unordered_map<std::string, std::size_t> byOldPath;   // where each entry's file is now
    byOldPath.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TRenameEntry& entry = list[i];
        TPlannedRename& item = plan.items[i];
        auto folderCase = caseByFolder.find(entry.folder);
        if (folderCase == caseByFolder.end())
            folderCase = caseByFolder.emplace(entry.folder, probe ? probe(entry.folder) : os::namesIgnoreCase(entry.folder)).first;
        item.ignoreCase = folderCase->second;
        auto forms = formsByFolder.find(entry.folder);
        if (forms == formsByFolder.end()) {
            // Shown as stored (a Linux folder named otherwise does not exist); the mask's
            // folder token takes the proper-case form.
            std::string shown = entry.folder;
            if (shown.empty() || shown.back() != '/') shown += '/';
            forms = formsByFolder.emplace(entry.folder, std::make_pair(shown, ProperPathCase(shown))).first;
        }
        item.displayFolder = forms->second.first;
        numbered.CounterIndex = static_cast<std::int32_t>(i + 1);
        item.newName = ExpandRenameMask(numbered, forms->second.second, entry.name, entry.writeTime);
        item.oldPath = entry.path();
        item.newPath = os::joinPath(entry.folder, item.newName);
        item.unchanged = item.newName == entry.name;
        if (entry.identityKnown) {
            item.exists = true;
            item.identity = entry.identity;
        } else {
            item.exists = ReadFileIdentity(item.oldPath, item.identity);
        }
        const auto [first, added] = byOldPath.emplace(PathKey(item.oldPath, item.ignoreCase), i);
        if (item.unchanged) continue;
        if (!added) setConflict(item, TRenameConflict::FileGivenTwice, first->second);
        else setConflict(item, nameConflict(item.newName));
    }

    // Two entries aiming at one name: the first may have it.
    std::unordered_map<std::string, std::size_t> byNewPath;
    byNewPath.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        TPlannedRename& item = plan.items[i];
        if (!item.willMove()) continue;
        const auto [first, added] = byNewPath.emplace(PathKey(item.newPath, item.ignoreCase), i);
        if (!added) setConflict(item, TRenameConflict::SameNewName, first->second);
    }

    // A taken name is fine when its file moves away in the same run; whether it does may hang
    // on a further entry, so entries that stay put release their waiters through a work list.
    std::unordered_map<std::string, std::size_t> perFolder;
    for (const TRenameEntry& entry : list) ++perFolder[entry.folder];
    std::unordered_map<std::string, std::unordered_set<std::string>> folderNames;
    for (const auto& [folder, count] : perFolder) {
        if (count < kListFolderFrom) continue;
        std::unordered_set<std::string> names;
        names.reserve(count * 2);
        if (readFolderNames(folder, caseByFolder[folder], names)) folderNames.emplace(folder, std::move(names));
    }
    // Whether a target name is taken, from the folder's names where they were read.
    const auto mayExist = [&](std::size_t i) {
        const TPlannedRename& item = plan.items[i];
        if (item.newName.find('/') != std::string::npos) return true;
        const auto names = folderNames.find(list[i].folder);
        return names == folderNames.end() || names->second.count(PathKey(item.newName, item.ignoreCase)) != 0;
    };

    std::vector<std::vector<std::size_t>> waiters(list.size());
    std::deque<std::size_t> staying;
    for (std::size_t i = 0; i < list.size(); ++i) {
        TPlannedRename& item = plan.items[i];
        if (!item.willMove()) {
            staying.push_back(i);
            continue;
        }
        const auto occupant = byOldPath.find(PathKey(item.newPath, item.ignoreCase));
        if (occupant != byOldPath.end()) {
            if (occupant->second != i) waiters[occupant->second].push_back(i);
            continue;   // its own name in another letter case, or a name the run frees
        }
        TFileIdentity target;
        if (!mayExist(i) || !ReadFileIdentity(item.newPath, target)) continue;
        const bool sameFile = item.exists && target.sameAs(item.identity);
        if (sameFile && os::parentFolder(item.newPath) == os::parentFolder(item.oldPath) &&
            os::equalsIgnoreCase(os::baseName(item.newPath), os::baseName(item.oldPath))) {
            item.ignoreCase = true;   // the file system finds it under either case
            continue;
        }
        setConflict(item, TRenameConflict::TargetExists);
        staying.push_back(i);
    }
    while (!staying.empty()) {
        const std::size_t j = staying.front();
        staying.pop_front();
        for (const std::size_t i : waiters[j]) {
            if (!plan.items[i].willMove()) continue;
            setConflict(plan.items[i], TRenameConflict::TargetExists, j);
            staying.push_back(i);
        }
    }

    for (const TPlannedRename& item : plan.items) {
        if (item.conflict != TRenameConflict::None) ++plan.conflictCount;
        if (item.willMove()) ++plan.changeCount;
    }
    return plan;
}

}  // namespace vrx
