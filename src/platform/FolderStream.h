#pragma once
// An open folder stream for listings that read entries and stat them by the stream's fd;
// closed on every way out.

#include "platform/SystemCalls.h"

#include <dirent.h>

#include <string>

namespace vrx::os {

class OpenFolder {
public:
    explicit OpenFolder(const std::string& path) : dir_(os::opendir(path.c_str())) {}
    ~OpenFolder()
    {
        if (dir_ != nullptr) os::closedir(dir_);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    DIR* get() const { return dir_; }

private:
    DIR* dir_;
};

}  // namespace vrx::os
