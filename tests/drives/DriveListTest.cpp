/*
 * Checks how mounted file systems become a list of drives, using a made-up mount table and small
 * copies of the kernel's device folders in a temporary directory. DriveList::build reads these
 * through SystemFolders, decides which mounts to show, and gives each a kind and a label; the
 * tests then look drives up by path. Two further tests cover the mount table's parsing and an
 * unusual root. The readiness test at the end is different, as it asks the real file system of the
 * machine it runs on.
 */
#include "drives/DriveList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace vrx::drives {
namespace {

// A machine with a system disk, a separate /home, a USB stick, a DVD, a tmpfs under /mnt,
// an NFS share, and the usual pseudo file systems.
constexpr const char* kMountInfo =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "23 28 0:22 / /sys rw,relatime - sysfs sysfs rw\n"
    "24 28 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw\n"
    "28 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "29 28 8:2 / /home rw,relatime shared:2 - ext4 /dev/sda2 rw\n"
    "30 28 0:40 / /run/user/1000 rw - tmpfs tmpfs rw\n"
    "31 28 8:17 / /media/ann/MY\\040STICK rw - vfat /dev/sdb1 rw\n"
    "32 28 11:0 / /media/ann/DVD ro - iso9660 /dev/sr0 ro\n"
    "33 28 0:41 / /mnt/scratch rw - tmpfs tmpfs rw\n"
    "34 28 0:42 / /srv/share rw - nfs4 server:/export rw\n"
    "35 28 0:43 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
    "36 28 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n";

// Points every system location at the temporary folder, so results do not depend on the disks of
// the machine running the tests.
class DriveListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        system_.mountInfo = dir_.write("mountinfo", kMountInfo);
        system_.sysClassBlock = dir_ / "sys/class/block";
        system_.diskByLabel = dir_ / "by-label";
        system_.home = "/home/ann";
        namespace fs = std::filesystem;
        fs::create_directories(dir_ / "sys/devices/sda/sda1");
        fs::create_directories(dir_ / "sys/devices/sda/sda2");
        fs::create_directories(dir_ / "sys/devices/sdb/sdb1");
        // The removable flag belongs to the whole disk, not to its partitions. For sdb1 the code
        // has to get from the partition to its parent folder sdb to find the "1".
        dir_.write("sys/devices/sda/removable", "0\n");
        dir_.write("sys/devices/sdb/removable", "1\n");
        for (const char* p : {"sda/sda1", "sda/sda2", "sdb/sdb1"}) dir_.write(std::string("sys/devices/") + p + "/partition", "1");
        fs::create_directories(dir_ / "sys/class/block");
        // As in the real sysfs, the class folder holds links into the device tree. Plain folders
        // here would have no parent disk to climb to.
        for (const char* p : {"sda/sda1", "sda/sda2", "sdb/sdb1"})
            fs::create_directory_symlink(dir_ / (std::string("sys/devices/") + p),
                                         dir_ / ("sys/class/block/" + fs::path(p).filename().string()));
        // Labels point at devices; the test's devices are stand-in files with the same names.
        fs::create_directories(dir_ / "dev");
        fs::create_directories(dir_ / "by-label");
        dir_.write("dev/sda2", "");
        // Blanks in these link names are written as \x20, so the label must come out as "Home
        // Disk".
        fs::create_symlink(dir_ / "dev/sda2", dir_ / "by-label/Home\\x20Disk");
    }

    test::TempDir dir_;
    SystemFolders system_;
};

TEST_F(DriveListTest, ListsBrowsableFileSystemsWithKindsAndLabels)
{
    DriveList list;
    list.build(kWithNetwork | kWithBasket, system_);
    std::vector<std::string> points;
    for (const TDriveItem& item : list.items()) points.push_back(item.letter);
    // Drives follow the order of the mount table, with the basket last. The type alone does not
    // decide: the tmpfs under /mnt is shown and the one under /run is not. "\040" in the stick's
    // mount point must have become a blank.
    EXPECT_EQ(points, (std::vector<std::string>{"/", "/home", "/media/ann/MY STICK", "/media/ann/DVD",
                                                "/mnt/scratch", "/srv/share", "*"}));
    struct Expect {
        size_t index;
        std::int32_t type;
        const char* label;
    };
    // A label from the by-label folder wins, as for /home. Otherwise the stick and the disc get a
    // fixed word for their kind, and the others the last part of their mount point, so /srv/share
    // becomes "share"; the root stays "/".
    for (const Expect& e : {Expect{0, kDriveFixed, "/"}, Expect{1, kDriveFixed, "Home Disk"},
                            Expect{2, kDriveRemovable, "REMOVABLE"}, Expect{3, kDriveCdRom, "CD-ROM"},
                            Expect{4, kDriveRamDisk, "scratch"}, Expect{5, kDriveRemote, "share"},
                            Expect{6, kDriveRemote, "BASKET"}}) {
        EXPECT_EQ(list[e.index].driveType, e.type) << list[e.index].letter;
        EXPECT_EQ(list[e.index].label, e.label) << list[e.index].letter;
    }
    EXPECT_FALSE(list[6].realDrive);
}

TEST_F(DriveListTest, DefaultIsTheHomeFileSystemAndPathsFindTheirDrive)
{
    DriveList list;
    list.build(kWithBasket | kWithoutCdRom, system_);
    // The home folder is /home/ann, and of the two mounts that contain it, "/" and "/home", the
    // deeper one is taken.
    EXPECT_EQ(list[list.defaultDrive()].letter, "/home");
    EXPECT_EQ(list[list.driveIndexOf("/home/ann/x")].letter, "/home");
    // "/homework" begins with the same letters as "/home" but is not inside it, so a match must
    // end at a slash or at the end of the path.
    EXPECT_EQ(list[list.driveIndexOf("/homework")].letter, "/");
    EXPECT_EQ(list[list.driveIndexOf("/media/ann/MY STICK/a")].letter, "/media/ann/MY STICK");
    EXPECT_EQ(list[list.driveIndexOf("*")].letter, "*");
    for (const TDriveItem& item : list.items()) EXPECT_NE(item.driveType, kDriveCdRom);
}

TEST_F(DriveListTest, RefreshNoticesANewMount)
{
    DriveList list;
    list.build(kWithBasket, system_);
    // The same table gives the same list, and false tells the caller that nothing needs redrawing.
    EXPECT_FALSE(list.refresh(kWithBasket, system_));
    // Rewrites the file that system_.mountInfo already names, so the next refresh reads the longer
    // table.
    dir_.write("mountinfo", std::string(kMountInfo) + "40 28 8:33 / /media/ann/NEW rw - exfat /dev/sdc1 rw\n");
    EXPECT_TRUE(list.refresh(kWithBasket, system_));
    EXPECT_EQ(list[list.driveIndexOf("/media/ann/NEW")].letter, "/media/ann/NEW");
}

TEST(MountTable, LaterMountHidesEarlierAndEscapesAreUndone)
{
    // Two mounts share /data, and the later one covers the earlier, so /dev/b remains. The third
    // line cannot be parsed and is passed over without spoiling the rest.
    const auto mounts = parseMountInfo("1 0 8:1 / /data rw - ext4 /dev/a rw\n"
                                       "2 0 8:2 / /data rw - xfs /dev/b rw\n"
                                       "broken line\n");
    ASSERT_EQ(mounts.size(), 1u);
    EXPECT_EQ(mounts[0].source, "/dev/b");
    // Octal "\040" gives a blank and hex "\x41" gives "A". The lone backslash at the end starts no
    // escape and is kept.
    EXPECT_EQ(unescapeMountField("a\\040b\\x41\\"), "a bA\\");
}

TEST(MountTable, TheRootIsADriveWhateverHoldsIt)
{
    test::TempDir dir;
    SystemFolders system;
    // Neither folder exists, so the list has to be built without any device or label information.
    system.sysClassBlock = dir / "none";
    system.diskByLabel = dir / "none";
    system.home = "/root";
    // A container's overlay root, and a chroot that lists no root at all.
    for (const char* table : {"1 0 0:50 / / rw - overlay overlay rw\n", "5 0 0:6 / /dev rw - devtmpfs udev rw\n"}) {
        system.mountInfo = dir.write("mountinfo", table);
        DriveList list;
        list.build(kWithBasket, system);
        // At least the root and the basket must be there. The check stops the test before the
        // index below could go out of range.
        ASSERT_GE(list.size(), 2u) << table;
        // The second table has no line for "/", yet the root still comes first, so a path such as
        // /etc has a drive to belong to.
        EXPECT_EQ(list[0].letter, "/") << table;
        EXPECT_EQ(list[list.driveIndexOf("/etc")].letter, "/") << table;
    }
}

TEST(DriveReadiness, RealMountAnswersAndMissingOneDoesNot)
{
    TDriveItem root{"/", kDriveFixed, "/", true, "ext4", ""};
    // Claims to be a real drive, but its mount point does not exist, so the path has to be tried
    // on disk for the answer.
    TDriveItem gone{"/no/such/mount", kDriveCdRom, "CD-ROM", true, "iso9660", ""};
    TDriveItem basket{"*", kDriveRemote, "BASKET", false, "", ""};
    EXPECT_TRUE(isDriveReady(root));
    EXPECT_FALSE(isDriveReady(gone));
    // The basket is no real drive and "*" is no path, so it counts as ready without a look at the
    // disk.
    EXPECT_TRUE(isDriveReady(basket));
    EXPECT_TRUE(driveSpace("/"));
}

}  // namespace
}  // namespace vrx::drives
