/*
 * Finds which mounted folder a path lies under and whether a mount can be used now. DriveOfPath
 * works through the virtual calls, so one prefix search serves every kind of source. ProgramDrives
 * hands out the installed source, or else one built from the mount table on the first such call
 * and kept until the program ends.
 */
#include "panels/DriveSource.h"

#include "drives/DriveList.h"
#include "platform/SystemCalls.h"

#include <atomic>

namespace vrx::panels {

int DriveSource::DriveOfPath(std::string_view path) const
{
    int best = -1;
    std::size_t bestLength = 0;
    for (int i = 0; i < DriveCount(); ++i) {
        const std::string root = DriveRoot(i);
        if (root.empty() || root.front() != '/') continue;
        // The prefix must end at a slash or at the path's end: "/home" holds "/home/ann" but not
        // "/homework". Of "/" and "/home" the longer wins, and of two equal roots the first stays.
        const bool inside = root == "/" ? !path.empty() && path.front() == '/'
                                        : path.substr(0, root.size()) == root &&
                                              (path.size() == root.size() || path[root.size()] == '/');
        if (inside && (best < 0 || root.size() > bestLength)) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

namespace {

bool isListableFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && path.front() == '/' && os::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::atomic<const DriveSource*> installedDrives{nullptr};

}  // namespace

int DriveListSource::DriveCount() const { return static_cast<int>(list_.size()); }

std::string DriveListSource::DriveRoot(int index) const
{
    if (index < 0 || index >= DriveCount()) return {};
    const std::string& letter = list_[static_cast<std::size_t>(index)].letter;
    // The empty root makes DriveOfPath pass over the Basket.
    return letter == drives::kBasketLetter ? std::string() : letter;
}

bool DriveListSource::DriveReady(int index) const
{
    if (index < 0 || index >= DriveCount()) return false;
    const drives::TDriveItem& item = list_[static_cast<std::size_t>(index)];
    // The stat comes last, so a drive that isDriveReady turns down is not touched.
    return item.letter != drives::kBasketLetter && drives::isDriveReady(item) && isListableFolder(item.letter);
}

std::string FixedDriveList::DriveRoot(int index) const
{
    return index >= 0 && index < DriveCount() ? roots_[static_cast<std::size_t>(index)] : std::string();
}

bool FixedDriveList::DriveReady(int index) const { return isListableFolder(DriveRoot(index)); }

const DriveSource& ProgramDrives()
{
    if (const DriveSource* drives = installedDrives.load()) return *drives;
    static const drives::DriveList mounts = [] {
        drives::DriveList list;
        list.build(0);
        return list;
    }();
    // The source keeps a reference to mounts, so mounts is made first and destroyed last.
    static const DriveListSource source(mounts);
    return source;
}

void SetProgramDrives(const DriveSource* drives) { installedDrives.store(drives); }

}  // namespace vrx::panels
