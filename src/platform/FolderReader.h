#pragma once
// Enumerates one folder's entries ("." and ".." left out), in the order the file system gives.

#include "platform/FileInfo.h"

#include <dirent.h>

#include <optional>
#include <string>

namespace vrx::os {

struct FolderEntry {
    std::string name;
    unsigned char type = DT_UNKNOWN;  // d_type as the file system reports it
};

class FolderReader {
public:
    explicit FolderReader(const std::string& folder);
    ~FolderReader();
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    bool isOpen() const { return dir_ != nullptr; }
    int openError() const { return openError_; }
    // The next entry; nullopt at the end or on a read error (readError() tells).
    std::optional<FolderEntry> next();
    int readError() const { return readError_; }

private:
    DIR* dir_ = nullptr;
    int openError_ = 0;
    int readError_ = 0;
};

}  // namespace vrx::os
