/*
 * Reads real folders into a TstateOfBrowser and checks entries, filters, links and the moves
 * between folders. InitState comes first with the capacities and the mask, SetPath then points
 * node 1 at a folder and works out its depth from the drives, and a read such as ReadDirectory or
 * RereadNode1 fills the entries. One test lets a second thread look at the listing while it fills.
 * The tests at the end cover the filter rules, the stored texts and the choice of drive without
 * reading a folder.
 */
#include "panels/FolderListing.h"

#include "panels/Choosing.h"
#include "panels/PanelFixtures.h"
#include "panels/PanelOptions.h"
#include "panels/Sorting.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <atomic>
#include <map>
#include <thread>
#include <unistd.h>

namespace vrx::panels {
namespace {

using fixture::shownNames;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

// Depths relative to the temporary folder, whatever the machine's mounts are.
class FixtureDrives : public DriveSource {
public:
    explicit FixtureDrives(std::string root) : root_(std::move(root)) {}
    int DriveCount() const override { return 2; }
    // A path below the temporary folder belongs to the longer root at index 1, so the temporary
    // folder itself has depth 0 and Old has depth 1.
    std::string DriveRoot(int index) const override { return index == 0 ? "/" : root_; }
    bool DriveReady(int index) const override { return index == 0 || fs::is_directory(root_); }

private:
    std::string root_;
};

class FolderListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Seven entries on the top level, two of them hidden by their leading dot. inner.txt lies
        // one level down and is not listed with them.
        dir.write("archive.tar.gz", "12345");
        dir.write(".profile", "x");
        dir.write("notes.TXT", "abc");
        dir.write("image.png", "");
        fs::create_directories(dir / "my.dir");
        fs::create_directories(dir / ".cache");
        fs::create_directories(dir / "Old");
        dir.write("Old/inner.txt", "1");
    }

    // Returns copies of the entries under their full names, in byte order and not in display
    // order. The texts stay in state, so NamePart and ExtPart need the state as this call left it;
    // a second call fills it anew.
    std::map<std::string, TFileEntry> listing(std::uint32_t filterFlags, std::uint32_t options, const char* mask = "*.*",
                                              std::vector<std::string>* subFolders = nullptr)
    {
        InitState(state, 1, 2, mask, 10);   // tiny capacities: the read must grow them
        EXPECT_TRUE(SetPath(state, dir.path(), drives));
        EXPECT_TRUE(ReadDirectory(state, 1, filterFlags, options, subFolders));
        std::map<std::string, TFileEntry> byName;
        for (int i = 0; i < state.EntryCount; ++i) byName[std::string(state.NameOf(state.entry(i)))] = state.entry(i);
        return byName;
    }

    vrx::test::TempDir dir;
    FixtureDrives drives{dir.path()};
    TstateOfBrowser state;
};

TEST_F(FolderListing, StoresSizesAttributesAndExtensions)
{
    auto byName = listing(kListAllFolders, kOptionShowHidden);
    ASSERT_EQ(byName.size(), 7u);
    EXPECT_EQ(state.node(1).EntryCount, 7);
    const TFileEntry& archive = byName["archive.tar.gz"];
    EXPECT_EQ(archive.Size, 5u);
    EXPECT_EQ(archive.Attributes, os::kAttrArchive);
    // The extension begins after the last dot, so tar stays with the name. A leading dot as in
    // .profile begins none, and a folder such as my.dir has none whatever its name.
    EXPECT_EQ(NamePart(state, archive), "archive.tar");
    EXPECT_EQ(ExtPart(state, archive), "gz");
    EXPECT_EQ(NamePart(state, byName[".profile"]), ".profile");
    EXPECT_EQ(ExtPart(state, byName[".profile"]), "");
    EXPECT_EQ(byName[".profile"].Attributes & os::kAttrHidden, os::kAttrHidden);
    EXPECT_TRUE(byName["my.dir"].IsFolder());
    EXPECT_FALSE(byName["my.dir"].HasExtension());
    // File times count steps of 100 ns from 1601. 1970 is 11644473600 seconds later, which gives
    // this number.
    EXPECT_GT(byName["notes.TXT"].WriteTime, 116444736000000000ULL);   // after 1970
    // A fresh read leaves the icon at -1 and sets no state bits on these plain entries.
    for (auto& [name, e] : byName) {
        EXPECT_EQ(e.Node, 1);
        EXPECT_EQ(e.Icon, -1);
        EXPECT_EQ(e.StateFlags, 0u);
    }
}

TEST_F(FolderListing, FiltersHiddenMasksAndFilesOnly)
{
    struct Case {
        std::uint32_t flags;
        std::uint32_t options;
        const char* mask;
        Names expected;
    };
    // The names come out of a std::map, so capitals stand before small letters and dots before
    // both. In the last case kListFilesOnly wins over kListAllFolders, and no folder is listed.
    const Case cases[] = {
        // Hidden entries only with the option; every folder whatever the mask.
        {kListAllFolders, 0, "*.*", {"Old", "archive.tar.gz", "image.png", "my.dir", "notes.TXT"}},
        {kListAllFolders, 0, "*.txt", {"Old", "my.dir", "notes.TXT"}},
        {kListAllFolders, kOptionShowHidden, "*.txt;*.gz", {".cache", "Old", "archive.tar.gz", "my.dir", "notes.TXT"}},
        // Without flag 1 folders must match the mask as well.
        {0, 0, "*.dir;*.png", {"image.png", "my.dir"}},
        {kListFilesOnly | kListAllFolders, kOptionShowHidden, "*", {".profile", "archive.tar.gz", "image.png", "notes.TXT"}},
    };
    for (const Case& c : cases) {
        auto byName = listing(c.flags, c.options, c.mask);
        Names names;
        for (auto& [name, e] : byName) names.push_back(name);
        EXPECT_EQ(names, c.expected) << c.mask << " flags " << c.flags;
    }
}

TEST_F(FolderListing, CollectsVisibleSubFoldersWhateverTheFilter)
{
    std::vector<std::string> subFolders;
    // The list gets bare names, and it gets them although the filter keeps every folder out of the
    // listing. .cache is missing because hidden entries are not asked for.
    listing(kListFilesOnly, 0, "*.gz", &subFolders);
    // A directory is read in no fixed order.
    std::sort(subFolders.begin(), subFolders.end());
    EXPECT_EQ(subFolders, (Names{"Old", "my.dir"}));
}

TEST_F(FolderListing, ListsLinksAsTheirTargetsWithAMark)
{
    fs::create_symlink(dir / "archive.tar.gz", dir / "link.gz");
    fs::create_symlink(dir / "Old", dir / "linkdir");
    fs::create_symlink(dir / "missing", dir / "dangling");
    auto byName = listing(kListAllFolders, 0);
    // The size is that of the target, 5 bytes, not the length of the link's own text.
    EXPECT_EQ(byName["link.gz"].Size, 5u);
    EXPECT_EQ(byName["link.gz"].StateFlags & kEntryLink, kEntryLink);
    EXPECT_TRUE(byName["linkdir"].IsFolder());
    // Checked first, because byName[...] would create an empty entry for a name that is missing.
    ASSERT_TRUE(byName.count("dangling"));
    EXPECT_EQ(byName["dangling"].StateFlags & kEntryLink, kEntryLink);
    // A dangling link is shown as a file of its own with a mark, not hidden as a system entry.
    EXPECT_EQ(byName["dangling"].Attributes & os::kAttrSystem, 0u);
    EXPECT_EQ(byName["dangling"].StateFlags & kEntryDanglingLink, kEntryDanglingLink);
    EXPECT_EQ(byName["link.gz"].StateFlags & kEntryDanglingLink, 0u);
    EXPECT_EQ(byName["archive.tar.gz"].StateFlags & kEntryLink, 0u);
}

TEST_F(FolderListing, SetPathDepthsAndFailures)
{
    InitState(state, 1, 10, "*.*", 100);
    // The slash at the end must not become part of the stored path, which is compared without it
    // below.
    EXPECT_TRUE(SetPath(state, dir.path() + "/", drives));
    EXPECT_EQ(state.node(1).Depth, 0);
    EXPECT_EQ(NodePath(state, 1), dir.path());
    EXPECT_TRUE(SetPath(state, dir / "Old", drives));
    EXPECT_EQ(state.node(1).Depth, 1);
    EXPECT_EQ(state.node(1).Flags, kNodeShown);
    EXPECT_EQ(state.node(1).LevelsBelowShellRoot, -1);
    EXPECT_TRUE(SetPath(state, "/", drives));
    EXPECT_EQ(state.node(1).Depth, 0);
    EXPECT_EQ(NodePath(state, 1), "/");
    // Failures change nothing.
    for (const std::string& bad : {std::string(), dir / "nothing", dir / "notes.TXT", std::string("relative/path")}) {
        // An empty path, a missing one, a file and a relative path. The state still stands at /
        // from the last success, so an unchanged path shows that nothing was written before the
        // refusal.
        EXPECT_FALSE(SetPath(state, bad, drives)) << bad;
        EXPECT_EQ(NodePath(state, 1), "/");
    }
}

TEST_F(FolderListing, GoingUpLandsOnTheFolderLeft)
{
    InitState(state, 1, 10, "*.*", 100);
    ASSERT_TRUE(SetPath(state, dir / "Old", drives));
    // Gives the name of the folder just left, which RowOfFolder can turn into a row once the
    // parent has been read.
    EXPECT_EQ(GoUp(state), "Old");
    EXPECT_EQ(NodePath(state, 1), dir.path());
    EXPECT_EQ(state.node(1).Depth, 0);
    ASSERT_TRUE(RereadNode1(state, 0));
    // Display: my.dir, Old (folders by name), then files; without the parent row (depth 0).
    EXPECT_EQ(shownNames(state)[1], "Old");
    // Both calls mean the same entry, at index 1 of the shown names. True adds one to the result,
    // so the argument must fit the way the caller counts rows.
    EXPECT_EQ(RowOfFolder(state, 1, "Old", false), 1);
    EXPECT_EQ(RowOfFolder(state, 1, "Old", true), 2);
    EXPECT_EQ(GoUp(state), "");   // depth 0: nothing happens
    EXPECT_EQ(NodePath(state, 1), dir.path());
}

TEST_F(FolderListing, EnteringAChildAndRefusedFolders)
{
    InitState(state, 1, 10, "*.*", 100);
    ASSERT_TRUE(SetPath(state, dir.path(), drives));
    ASSERT_TRUE(RereadNode1(state, 0));
    TstateOfBrowser child;
    const int oldPosition = FindByName(state, 1, "Old", true);
    // Position 0 would mean that Old was not found, and the test stops before entering it.
    ASSERT_GT(oldPosition, 0);
    // The child is read into a state of its own, so the parent's listing is still whole if the
    // folder cannot be entered.
    ASSERT_TRUE(EnterChild(state, 1, oldPosition, child, 0));
    EXPECT_EQ(NodePath(child, 1), dir / "Old");
    EXPECT_EQ(child.node(1).Depth, 1);
    EXPECT_EQ(shownNames(child), (Names{"inner.txt"}));

    // A file is not entered; a folder we may not read keeps the old listing.
    EXPECT_FALSE(EnterChild(state, 1, FindByName(state, 1, "image.png", true), child, 0));
    // Root may read a folder whatever its permissions, so the refusal cannot be brought about
    // then.
    if (geteuid() != 0) {
        fs::permissions(dir / "my.dir", fs::perms::none);
        TstateOfBrowser refused;
        EXPECT_FALSE(EnterChild(state, 1, FindByName(state, 1, "my.dir", true), refused, 0));
        // A refused target stays uninitialised, which tells it apart from an empty folder that was
        // read.
        EXPECT_FALSE(refused.IsInitialised());
        // Gives access back, so nothing after this point meets a folder it cannot read.
        fs::permissions(dir / "my.dir", fs::perms::owner_all);
    }
    // The five visible entries of the parent are untouched by the three attempts.
    EXPECT_EQ(state.EntryCount, 5);
}

TEST_F(FolderListing, MergeCarriesChoicesStatusAndFolderSizes)
{
    InitState(state, 1, 10, "*.*", 100);
    ASSERT_TRUE(SetPath(state, dir.path(), drives));
    ASSERT_TRUE(RereadNode1(state, 0));
    // FindByName gives a display position, and EntryAt turns it into the index that entry() takes.
    state.entry(state.EntryAt(1, FindByName(state, 1, "notes.TXT", true))).StateFlags |= kEntryChosen;
    state.entry(state.EntryAt(1, FindByName(state, 1, "image.png", true))).ResultStatus = 0x40;
    // Old holds one file of one byte, so the size carried over below is 1.
    ComputeFolderSize(state, state.EntryAt(1, FindByName(state, 1, "Old", true)));

    // Written after the first read, so the fresh state has two files that the old one does not
    // know.
    dir.write("new.txt", "");
    dir.write("NOTES.txt", "");   // differs only in case: a different file, not chosen
    TstateOfBrowser fresh;
    InitState(fresh, 1, 10, "*.*", 100);
    ASSERT_TRUE(SetPath(fresh, dir.path(), drives));
    ASSERT_TRUE(RereadNode1(fresh, 0));
    // Set before the merge because the merge sorts by it: archive.tar.gz with 5 bytes comes after
    // notes.TXT with 3.
    fresh.KindOfSort = kSortBySize;
    // Carries from the old state into the fresh one, which must have been read by now. Names must
    // agree in case here, unlike in FindByName.
    MergeState(state, fresh, 1, 1);
    std::map<std::string, TFileEntry> byName;
    for (int i = 0; i < fresh.EntryCount; ++i) byName[std::string(fresh.NameOf(fresh.entry(i)))] = fresh.entry(i);
    EXPECT_EQ(byName["notes.TXT"].StateFlags, kEntryChosen);
    EXPECT_EQ(byName["NOTES.txt"].StateFlags, 0u);
    EXPECT_EQ(byName["image.png"].ResultStatus, 0x40u);
    EXPECT_EQ(byName["Old"].Size, 1u);
    EXPECT_EQ(byName["Old"].StateFlags, kEntrySizeComputed);
    EXPECT_EQ(byName["new.txt"].StateFlags, 0u);
    // Sorted by the fresh state's own kind afterwards: folders, then by size.
    EXPECT_EQ(shownNames(fresh).back(), "archive.tar.gz");
}

// A listing filled on another thread while a window reads it under the read guard: the reader
// never sees a table move or a count run ahead of its entries.
TEST(FolderListingThreads, AReaderUnderTheGuardSeesWholeEntriesOnly)
{
    vrx::test::TempDir dir;
    // So many entries against the tiny capacities below make the tables grow while the other
    // thread reads.
    for (int i = 0; i < 6000; ++i) dir.write("f" + std::to_string(i) + ".txt", "");
    TstateOfBrowser state;
    InitState(state, 1, 1, "*.*", 10);
    ASSERT_TRUE(SetPath(state, dir.path(), FixedDriveList({"/"})));
    // Both threads use these two values without the guard, so they have to be atomic.
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!done.load()) {
            // Taken anew for each pass, so the filling thread can get in between. It has to cover
            // the count and the texts together, since either may change once it is released.
            const ReadGuard guard = LockForReading(state);
            for (int i = 0; i < state.EntryCount; ++i) {
                const std::string_view name = state.NameOf(state.entry(i));
                // The length is tested first: below 4 characters size() - 4 would wrap around and
                // substr would throw. The shortest name written, f0.txt, has 6.
                if (name.size() < 5 || name.front() != 'f' || name.substr(name.size() - 4) != ".txt") ++bad;
            }
        }
    });
    // EXPECT and not ASSERT, because leaving the test here would destroy a thread that was not
    // joined, and that ends the program.
    EXPECT_TRUE(ReadNode(state, 1, kListAllFolders, 0));
    done = true;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(state.EntryCount, 6000);
}

TEST(EntryFilter, DateAttributeAndSizeTests)
{
    TEntryFilter filter;
    filter.Enabled = true;
    const TPartFilterList all;
    // The size is 3000 and the time 500. The cases lie at or next to these values, so they show
    // which limits are included.
    FoundItem item{"a.txt", os::kAttrArchive, 3000, 500};
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table must capture nothing.
        void (*set)(TEntryFilter&);
        bool passes;
    };
    // SizeMode holds the comparison in its low two bits, 1 equal, 2 less and 3 greater, and the
    // unit above them. In kilobytes 3000 is shifted down to 2 and equals 2. In megabytes it
    // becomes 0, which is not greater than 0.
    const Case cases[] = {
        {"between times", [](TEntryFilter& f) { f.DateMode = 1; f.FromTime = 500; f.ToTime = 600; }, true},
        {"before the from time", [](TEntryFilter& f) { f.DateMode = 1; f.FromTime = 501; f.ToTime = 600; }, false},
        {"excluded attribute", [](TEntryFilter& f) { f.ExcludedAttributes = os::kAttrArchive; }, false},
        {"required attribute missing", [](TEntryFilter& f) { f.RequiredAttributes = os::kAttrReadOnly; }, false},
        {"size equal in bytes", [](TEntryFilter& f) { f.SizeMode = 1; f.SizeValue = 3000; }, true},
        {"size in kilobytes, shifted", [](TEntryFilter& f) { f.SizeMode = 1 | (2 << 2); f.SizeValue = 2; }, true},
        {"less than fails on equal", [](TEntryFilter& f) { f.SizeMode = 2; f.SizeValue = 3000; }, false},
        {"greater than in megabytes", [](TEntryFilter& f) { f.SizeMode = 3 | (3 << 2); f.SizeValue = 0; }, false},
        {"greater than in bytes", [](TEntryFilter& f) { f.SizeMode = 3; f.SizeValue = 2999; }, true},
    };
    for (const Case& c : cases) {
        // A copy for each case, so the settings of one do not reach the next.
        TEntryFilter f = filter;
        c.set(f);
        EXPECT_EQ(EntryPasses(0, f, all, item, 0), c.passes) << c.what;
    }
    // A disabled filter lets everything through; the hidden rule still holds.
    TEntryFilter off;
    off.ExcludedAttributes = os::kAttrArchive;
    EXPECT_TRUE(EntryPasses(0, off, all, item, 0));
    // A system entry falls under the hidden rule, which kOptionShowHidden lifts.
    item.attributes |= os::kAttrSystem;
    EXPECT_FALSE(EntryPasses(0, off, all, item, 0));
    EXPECT_TRUE(EntryPasses(0, off, all, item, kOptionShowHidden));
}

TEST(PanelState, CompactTextsKeepsLiveNamesAndExtensions)
{
    TstateOfBrowser state;
    fixture::makeState(state, {fixture::file("keep.me.txt"), fixture::folder("dir.x")});
    for (int i = 0; i < 50; ++i) state.Texts->Add("garbage that no entry uses");
    const auto before = state.Texts->Used();
    // Dropping unused texts can move the others, so the path, the full names and the place where
    // the extension begins must all still read correctly afterwards.
    CompactTexts(state);
    EXPECT_LT(state.Texts->Used(), before);
    EXPECT_EQ(NodePath(state, 1), "/data");
    EXPECT_EQ(shownNames(state), (Names{"keep.me.txt", "dir.x"}));
    EXPECT_EQ(ExtPart(state, state.entry(0)), "txt");
    EXPECT_EQ(NamePart(state, state.entry(1)), "dir.x");
}

TEST(PanelState, CopyStateIsIndependentOfItsSource)
{
    TstateOfBrowser source;
    fixture::makeState(source, {fixture::file("a"), fixture::file("b")});
    source.KindOfSort = 66;
    source.FocusName = "b";
    TstateOfBrowser copy;
    CopyState(copy, source);
    // Both changes come after the copy. If the two states shared their entries, the copy would now
    // show a.txt's counterpart a as chosen.
    source.entry(0).StateFlags = kEntryChosen;
    source.Texts->Add("more");
    EXPECT_EQ(copy.entry(0).StateFlags, 0u);
    EXPECT_EQ(shownNames(copy), (Names{"a", "b"}));
    EXPECT_EQ(copy.KindOfSort, 66u);
    EXPECT_EQ(copy.FocusName, "b");
    EXPECT_GE(copy.EntryCapacity, 12);
    EXPECT_FALSE(copy.IsFlattened());
}

TEST(TextStorage, GrowsKeepsOffsetsAndChecksLocks)
{
    TTextStorage texts(0);
    // A requested capacity of 0 is raised to 100.
    EXPECT_EQ(texts.Capacity(), 100);
    const auto first = texts.Add("first");
    // Far more than the 100 there is room for, so Add must grow the storage. The offset of the
    // first text must stay valid through that.
    const std::string big(5000, 'x');
    const auto second = texts.Add(big);
    EXPECT_EQ(texts.TextAt(first), "first");
    EXPECT_EQ(texts.TextAt(second), big);
    // second is the offset at which the big text begins, so cutting there removes it and keeps the
    // first one.
    texts.Truncate(second);
    EXPECT_EQ(texts.Used(), second);
    // Locks are counted: two need two unlocks, and one more is an error.
    texts.Lock();
    texts.Lock();
    texts.Unlock();
    texts.Unlock();
    EXPECT_THROW(texts.Unlock(), std::logic_error);
}

TEST(Drives, PathsBelongToTheLongestMountFolder)
{
    const FixedDriveList drives(Names{"/", "/home", "/home/me/mnt", "*"});
    EXPECT_EQ(drives.DriveOfPath("/home/me/mnt/x"), 2);
    // mntx merely begins like /home/me/mnt. A mount folder must match up to a whole path
    // component, so this path falls back to /home at index 1.
    EXPECT_EQ(drives.DriveOfPath("/home/me/mntx"), 1);
    EXPECT_EQ(drives.DriveOfPath("/usr"), 0);
    EXPECT_FALSE(drives.DriveReady(3));
}

}  // namespace
}  // namespace vrx::panels
