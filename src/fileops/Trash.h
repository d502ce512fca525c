#pragma once
// The desktop's trash (the freedesktop.org layout that file managers and `gio trash` share):
// a trashed file is renamed into Trash/files/ next to a Trash/info/NAME.trashinfo record of its
// original path and deletion time, so a desktop can restore it. A trash move is a rename, so a
// file lives in the trash of its own file system: the home trash ($XDG_DATA_HOME/Trash) when
// it is on that file system, else $topdir/.Trash/$uid (an administrator's sticky .Trash) or
// $topdir/.Trash-$uid at the top of the file system it is on.

#include <string>

namespace vrx::fileops {

struct TrashMove {
    int error = 0;              // 0 on success, else errno
    std::string trashFolder;    // the trash used (holding files/ and info/)
    std::string trashedName;    // the name under files/ and info/
};

// Moves a file, link or whole folder (an absolute path) into the trash.
TrashMove moveToTrash(const std::string& path);

// $XDG_DATA_HOME/Trash, or ~/.local/share/Trash; empty when neither can be found.
std::string homeTrashFolder();

// The text of a .trashinfo record (the path percent-encoded, the date in local time).
std::string trashInfoText(const std::string& originalPath, long long unixSeconds);

}  // namespace vrx::fileops
