#pragma once
// What the panel model needs of the drive list: the mounted file systems a user browses, by
// index. The program's real drive list (kinds, labels, free space) implements this interface
// and is installed with SetProgramDrives; until then MountPointList serves.

#include <string>
#include <string_view>
#include <vector>

namespace vrx::panels {

class DriveSource {
public:
    virtual ~DriveSource() = default;
    virtual int DriveCount() const = 0;
    // The mount folder of an item ("/", "/home", "/media/usb").
    virtual std::string DriveRoot(int index) const = 0;
    // Whether the item can be listed now.
    virtual bool DriveReady(int index) const = 0;

    // The item whose mount folder is the longest prefix of path, -1 when none is.
    int DriveOfPath(std::string_view path) const;
};

// The mount points of /proc/self/mountinfo that a user would browse: "/" first, then the
// others in the order of the table, pseudo file systems left out.
class MountPointList : public DriveSource {
public:
    MountPointList();                                    // reads the mount table
    explicit MountPointList(std::vector<std::string> roots);  // a given list (tests)
    int DriveCount() const override { return static_cast<int>(roots_.size()); }
    std::string DriveRoot(int index) const override;
    bool DriveReady(int index) const override;

    // Parses mountinfo text; exposed for the tests.
    static std::vector<std::string> ParseMountInfo(std::string_view text);

private:
    std::vector<std::string> roots_;
};

// The program-wide drive list: the installed one, else a MountPointList read once.
const DriveSource& ProgramDrives();
// Installs the program's drive list (nullptr goes back to the mount points); the object must
// outlive its use.
void SetProgramDrives(const DriveSource* drives);

}  // namespace vrx::panels
