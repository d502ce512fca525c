#pragma once
// What the panel model needs of the drive list: the mounted file systems a user browses, by
// index. The program's drive list is installed with SetProgramDrives; until then (and in the
// command line) the mount table is read once.

#include <string>
#include <string_view>
#include <vector>

namespace vrx::drives {
class DriveList;
}

namespace vrx::panels {

class DriveSource {
public:
    virtual ~DriveSource() = default;
    virtual int DriveCount() const = 0;
    // The mount folder of an item ("/", "/home", "/media/usb"); empty for the Basket item.
    virtual std::string DriveRoot(int index) const = 0;
    // Whether the item can be listed now.
    virtual bool DriveReady(int index) const = 0;

    // The item whose mount folder is the longest prefix of path, -1 when none is.
    int DriveOfPath(std::string_view path) const;
};

// A drive source over the program's drive list (the Basket item is never a folder).
class DriveListSource : public DriveSource {
public:
    explicit DriveListSource(const drives::DriveList& list) : list_(list) {}
    int DriveCount() const override;
    std::string DriveRoot(int index) const override;
    bool DriveReady(int index) const override;

private:
    const drives::DriveList& list_;
};

// A given list of mount folders (tests, tools).
class FixedDriveList : public DriveSource {
public:
    explicit FixedDriveList(std::vector<std::string> roots) : roots_(std::move(roots)) {}
    int DriveCount() const override { return static_cast<int>(roots_.size()); }
    std::string DriveRoot(int index) const override;
    bool DriveReady(int index) const override;

private:
    std::vector<std::string> roots_;
};

// The program-wide drive list: the installed one, else the mount table read once.
const DriveSource& ProgramDrives();
// Installs the program's drive list (nullptr goes back to the default); the object must
// outlive its use.
void SetProgramDrives(const DriveSource* drives);

}  // namespace vrx::panels
