/*
 * Walks one directory stream, opened in the constructor and closed in the destructor, and hands
 * out one entry per next() call.
 */
#include "platform/FolderReader.h"

#include "platform/SystemCalls.h"

#include <cerrno>
#include <cstring>

namespace vrx::os {

FolderReader::FolderReader(const std::string& folder)
{
    dir_ = os::opendir(folder.c_str());
    if (dir_ == nullptr) openError_ = errno;
}

FolderReader::~FolderReader()
{
    if (dir_ != nullptr) os::closedir(dir_);
}

std::optional<FolderEntry> FolderReader::next()
{
    if (dir_ == nullptr) return std::nullopt;
    for (;;) {
        // readdir returns null both at the end and on an error; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        const struct dirent* entry = os::readdir(dir_);
        if (entry == nullptr) {
            readError_ = errno;
            return std::nullopt;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        return FolderEntry{entry->d_name, entry->d_type};
    }
}

}  // namespace vrx::os
