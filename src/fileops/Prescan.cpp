/*
 * Adds up files and bytes before a run so that progress has a total. PrescanChosen stores one
 * measure per chosen entry and sums them, measuring folders through DirectorySize and its
 * recursive addFolder. It rewinds the chosen entries at the end, so the run can walk them in the
 * same order as the measures.
 */
#include "fileops/Prescan.h"

#include "platform/FileInfo.h"
#include "platform/FolderReader.h"
#include "platform/SystemCalls.h"

namespace vrx::fileops {

namespace {

void addFolder(const std::string& folder, FolderSize& size, int depth)
{
    os::FolderReader reader(folder);
    while (auto item = reader.next()) {
        const std::string path = os::joinPath(folder, item->name);
        if (item->type == DT_DIR) {
            // Bounds the recursion, which also keeps one reader open per level; folders below the
            // limit aren't counted.
            if (depth < 4096) addFolder(path, size, depth + 1);
            continue;
        }
        struct stat st {};
        // Only these types need lstat: a regular file for its size, an unknown one for its kind.
        // For others st stays zeroed, so they count as a file with no bytes.
        if (item->type == DT_UNKNOWN || item->type == DT_REG) {
            if (os::lstat(path.c_str(), &st) != 0) continue;
            if (S_ISDIR(st.st_mode)) {
                if (depth < 4096) addFolder(path, size, depth + 1);
                continue;
            }
        }
        ++size.files;
        if (S_ISREG(st.st_mode)) size.bytes += static_cast<std::uint64_t>(st.st_size);
    }
}

}  // namespace

FolderSize DirectorySize(const std::string& folder)
{
    FolderSize size;
    addFolder(folder, size, 0);
    return size;
}

PrescanResult PrescanChosen(ChosenFileSource& chosen, OperationKind kind, bool measureFolders)
{
    PrescanResult out;
    TChosenFile entry;
    while (chosen.next(entry)) {
        EntryMeasure measure;
        if (kind != OperationKind::RemoveFromBasket) {
            struct stat st {};
            const std::string path = entry.path();
            if (os::lstat(path.c_str(), &st) == 0) {
                if (S_ISDIR(st.st_mode) && !measureFolders) {
                    // Marks the numbers as not taken, so they aren't mistaken for a folder's real
                    // size.
                    measure.measured = false;
                } else if (S_ISDIR(st.st_mode)) {
                    const FolderSize size = DirectorySize(path);
                    measure.files = size.files;
                    measure.bytes = size.bytes;
                } else if (S_ISREG(st.st_mode)) {
                    measure.bytes = static_cast<std::uint64_t>(st.st_size);
                }
            }
        }
        out.countToDo += measure.files;
        out.bytesToDo += measure.bytes;
        out.measures.push_back(measure);
    }
    chosen.rewind();
    return out;
}

}  // namespace vrx::fileops
