/*
 * Answers small questions about files and folders, mostly by passing them to the platform layer.
 * The folder total has work of its own: it takes folders from a list, adds up the files in each
 * and puts the subfolders it meets on the list until none is left.
 */
#include "core/FileProbes.h"

#include "platform/FileHandle.h"
#include "platform/FileInfo.h"
#include "platform/Files.h"
#include "platform/FolderReader.h"
#include "platform/SystemCalls.h"

#include <vector>

namespace vrx {

bool PathExists(const std::string& path) { return os::pathExists(path); }

std::int64_t GetFileSize64(const std::string& fileName) { return os::fileSize64(fileName); }

bool CanOpenExclusive(const std::string& fileName)
{
    // O_NONBLOCK so that probing a fifo or a device never waits.
    os::FileHandle fd(os::open(fileName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    return fd.valid();
}

bool CreateEmptyFile(const std::string& fileName) { return os::createEmptyFile(fileName); }

bool CopyCreationTime(int sourceFd, int targetFd)
{
    struct stat source {}, target {};
    return os::fstat(sourceFd, &source) == 0 && os::fstat(targetFd, &target) == 0;
}

std::int64_t DirectorySize(const std::string& folder, std::int64_t& fileCount)
{
    std::int64_t total = 0;
    fileCount = 0;
    // An explicit stack: deep trees must not exhaust the thread's stack.
    std::vector<std::string> pending{folder};
    while (!pending.empty()) {
        // Moved out before the pop destroys the element, and held apart because a later push may
        // move the list's storage.
        const std::string current = std::move(pending.back());
        pending.pop_back();
        os::FolderReader reader(current);
        if (!reader.isOpen()) continue;
        while (auto entry = reader.next()) {
            const std::string path = os::joinPath(current, entry->name);
            const auto info = os::fileInfo(path);
            if (!info) continue;
            if (info->isDirectory()) {
                // Skipping linked folders also keeps the walk finite when a link points back to a
                // folder above it.
                if (!info->isLink) pending.push_back(path);
                continue;
            }
            total += info->size;
            ++fileCount;
        }
    }
    return total;
}

}  // namespace vrx
