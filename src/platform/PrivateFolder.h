#pragma once
// A folder of the program's own under $TMPDIR (or /tmp), readable by the user alone, removed
// with the files in it when it goes. For working copies that must never be mistaken for the
// user's files and must not be left in the user's folders.

#include <string>

namespace vrx::os {

class PrivateFolder {
public:
    explicit PrivateFolder(const std::string& purpose);   // a word in the folder's name
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // Empty when the folder could not be made (errno tells why).
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace vrx::os
