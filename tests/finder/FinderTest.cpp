/*
 * Runs TFinder on small trees in temporary folders and compares the paths it gathers with lists
 * written by hand. Most tests fill the criteria of a Search, whose run prepares a result state,
 * executes the finder on the calling thread and reads the paths back from that state, while
 * RecordingHost notes the callbacks. The state has to be prepared from the criteria before the
 * finder works on it. Two tests do without Search: one starts the finder on its own thread, the
 * other feeds it the chosen entries of a basket. Replaced system calls play file systems that hide
 * entry types and folders that refuse to open.
 */
#include "finder/Finder.h"
#include "finder/FinderCriteria.h"
#include "finder/PanelChosenWalk.h"
#include "panels/Basket.h"
#include "panels/MultiFolder.h"
#include "panels/FolderListing.h"
#include "panels/PanelOptions.h"
#include "platform/SystemCalls.h"
#include "finder/Utf16Text.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

namespace vrx::finder {
namespace {

using Names = std::vector<std::string>;
using test::utf16;

// Records what the window would see.
class RecordingHost : public FinderHost {
public:
    // Keeps the latest pair only, so a test sees the totals at the end and not the steps to them.
    void rowCountChanged(int entries, int nodes) override
    {
        lastEntries = entries;
        lastNodes = nodes;
    }
    void statusTextChanged(const std::string& text) override { status = text; }
    // Counted instead of flagged, so that a second end of the same search would show.
    void searchEnded() override { ++ended; }
    void folderUnreadable(const std::string& path, int error) override { unreadable.emplace_back(path, error); }
    void nodeCommitted(const panels::TstateOfBrowser& results, int node) override
    {
        // Recorded before onCommit runs: when the callback stops the finder, the folder that set
        // it off is already in the list.
        committed.emplace_back(results.PathOf(results.node(node)));
        if (onCommit) onCommit();
    }
    // -1 means no count was ever reported, which differs from a reported 0.
    int lastEntries = -1;
    int lastNodes = -1;
    std::string status;
    int ended = 0;
    Names committed;
    std::vector<std::pair<std::string, int>> unreadable;
    std::function<void()> onCommit;
};

// One search setup that can be copied and run again. Each run builds its own finder, and the
// results go to the state the caller passes in.
struct Search {
    FinderCriteria criteria;
    std::uint32_t options = 0;
    int threads = 1;

    // Runs the search; returns the full paths of the results in display order (the flattened
    // order in duplicates mode, nodes in path order otherwise).
    Names run(RecordingHost& host, panels::TstateOfBrowser& results, TFinder** out = nullptr) const
    {
        PrepareFinderState(criteria, results);
        TFinder finder(results, host, options);
        finder.UseCriteria(criteria);
        finder.SetScanThreads(threads);
        // The finder is a local of this method, so the caller's pointer is valid during Execute
        // only. It lets a host callback call Terminate, and is cleared afterwards so that no later
        // callback reaches a finder that is gone.
        if (out) *out = &finder;
        finder.Execute();
        EXPECT_TRUE(finder.Finished());
        if (out) *out = nullptr;
        Names paths;
        if (criteria.duplicates) {
            // In duplicates mode the whole list is read from node 1. Without any node the count is
            // 0 and node 1 is not touched. Entries within a node are counted from 1.
            const int count = results.NodeCount > 0 ? results.node(1).EntryCount : 0;
            for (int k = 1; k <= count; ++k) paths.push_back(panels::EntryPath(results, results.entry(results.EntryAt(1, k))));
            // Fetched while the finder still exists. The starts count from 0 and index the
            // returned paths.
            groupStarts = finder.DuplicateGroupStarts();
            return paths;
        }
        for (int n = 0; n < results.NodeCount; ++n) {
            // NodeOrder is indexed from 0 and holds node numbers; going through it gives path
            // order, whatever order the nodes were added in.
            const int node = static_cast<int>((*results.NodeOrder)[static_cast<size_t>(n)]);
            for (int k = 1; k <= results.node(node).EntryCount; ++k)
                paths.push_back(panels::EntryPath(results, results.entry(results.EntryAt(node, k))));
        }
        return paths;
    }
    Names run() const
    {
        RecordingHost host;
        panels::TstateOfBrowser results;
        return run(host, results);
    }
    // Mutable because run is const. A run without duplicates leaves the old value in place.
    mutable std::vector<int> groupStarts;
};

// Cuts the root and the slash after it, so /tmp/t/sub/d.txt under /tmp/t becomes sub/d.txt. Each
// path must lie below the root; substr throws on one that is shorter.
Names relative(const vrx::test::TempDir& dir, Names paths)
{
    for (std::string& p : paths) p = p.substr(dir.path().size() + 1);
    return paths;
}

TEST(Finder, NameMasksFoldersAndHiddenEntries)
{
    vrx::test::TempDir dir;
    dir.write("a.txt", "1");
    dir.write("b.doc", "2");
    dir.write("c.md", "3");
    dir.write("sub/d.txt", "4");
    dir.write(".hid/e.txt", "5");
    dir.write(".f.txt", "6");
    std::filesystem::create_directory_symlink(dir / "sub", dir / "link");

    struct Case {
        std::string mask;
        bool recurse;
        std::uint32_t options;
        Names expected;
    };
    // The expected order is the root's own entries first, folders and the folder link ahead of
    // files, then the subfolders. An empty mask lists folders as well. If the link were entered,
    // link/d.txt would turn up beside sub/d.txt.
    const Case cases[] = {
        {"", true, 0, {"link", "sub", "a.txt", "b.doc", "c.md", "sub/d.txt"}},
        {"*.txt;*.doc", true, 0, {"a.txt", "b.doc", "sub/d.txt"}},
        {"*.txt", false, 0, {"a.txt"}},
        // The option lists hidden entries and enters hidden folders; the link to a folder is
        // listed but never entered.
        {"*.txt", true, panels::kOptionShowHidden, {".f.txt", "a.txt", ".hid/e.txt", "sub/d.txt"}},
    };
    // File systems that do not tell an entry's type while listing give the same results.
    class TypesUnknown : public os::SystemCalls {
    public:
        struct dirent* readdir(DIR* folder) override
        {
            struct dirent* entry = os::SystemCalls::readdir(folder);
            // Changed in place in the entry that readdir returned. The null at the end of the
            // folder is passed on as it is.
            if (entry != nullptr) entry->d_type = DT_UNKNOWN;
            return entry;
        }
    };
    for (const bool typesKnown : {true, false}) {
        TypesUnknown unknown;
        // Optional, so that the replaced calls are in force in the second pass only. Declared
        // after unknown, it is destroyed first and never points to an object that is gone.
        std::optional<os::ScopedSystemCalls> seam;
        if (!typesKnown) seam.emplace(unknown);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.mask + (typesKnown ? "" : " (types unknown)"));
            Search s;
            s.criteria.searchFor = c.mask;
            s.criteria.searchPaths = {dir.path()};
            s.criteria.recurse = c.recurse;
            s.options = c.options;
            EXPECT_EQ(relative(dir, s.run()), c.expected);
        }
    }
}

TEST(Finder, OverlappingSearchPathsAreListedOnce)
{
    vrx::test::TempDir dir;
    dir.write("data/a.txt", "1");
    dir.write("data/sub/b.txt", "2");
    dir.write("data/sub/deep/c.txt", "3");
    // The second order puts a child before its parent and ends one path with a slash; neither may
    // bring a folder in twice.
    for (const Names& order : {Names{"data", "data/sub"}, Names{"data/sub/", "data", "data/sub/deep"}}) {
        Search s;
        s.criteria.searchFor = "*.txt";
        for (const std::string& p : order) s.criteria.searchPaths.push_back(dir / p);
        RecordingHost host;
        panels::TstateOfBrowser results;
        EXPECT_EQ(relative(dir, s.run(host, results)), (Names{"data/a.txt", "data/sub/b.txt", "data/sub/deep/c.txt"}));
        // One commit each for data, data/sub and data/sub/deep, although the paths overlap.
        EXPECT_EQ(host.committed.size(), 3u);
        EXPECT_EQ(host.status, "3 files in finder");
        EXPECT_EQ(host.ended, 1);
    }
}

TEST(Finder, DepthFirstCommitsAndAMissingFolder)
{
    vrx::test::TempDir dir;
    dir.write("a/x/1.txt", "1");
    dir.write("a/2.txt", "2");
    dir.write("b/3.txt", "3");
    dir.write("4.txt", "4");
    Search s;
    s.criteria.searchFor = "*.txt";
    // The missing folder comes first, so the files are found only if the search goes on past it.
    s.criteria.searchPaths = {dir / "missing", dir.path()};
    RecordingHost host;
    panels::TstateOfBrowser results;
    s.run(host, results);
    // Each folder is committed before any folder below it, and every folder right after the
    // folders above it: the order of a depth-first walk.
    ASSERT_EQ(host.committed.size(), 4u);
    EXPECT_EQ(host.committed[0], dir.path());
    // Gives the position in the commit order, or 4 for a folder that was not committed. Two absent
    // folders would both give 4, and 4 is not 4 + 1, so the check below still fails.
    const auto at = [&](const std::string& p) {
        return std::find(host.committed.begin(), host.committed.end(), dir / p) - host.committed.begin();
    };
    // Where b stands is left open, since it depends on the order the file system lists the folders
    // in. It may come before a or after a/x, but not between them.
    EXPECT_EQ(at("a/x"), at("a") + 1);
    EXPECT_EQ(host.lastEntries, 4);
    EXPECT_EQ(host.lastNodes, 4);
}

TEST(Finder, AttributesDatesAndSizes)
{
    vrx::test::TempDir dir;
    // The times are set after the content, because writing stamps the file with the current time.
    // The dates are local and converted to UTC, so the day borders in the cases are local
    // midnights.
    const auto write = [&](const std::string& name, size_t size, LocalDateTime when) {
        const std::string path = dir.write(name, std::string(size, 'x'));
        os::setFileTimes(path, DateTimeToUtcFileTime(when), DateTimeToUtcFileTime(when));
    };
    write("before.txt", 10, {2024, 3, 9, 23, 59, 59});
    write("first.txt", 2048, {2024, 3, 10, 0, 0, 0});
    write("noon.txt", 3000, {2024, 3, 10, 12, 30, 0});
    write("last.txt", 5, {2024, 3, 10, 23, 59, 59});
    write("after.txt", 10, {2024, 3, 11, 0, 0, 0});
    // Keeps the time of its creation, and is the one file that the "not older" cases should find.
    dir.write("now.txt", "fresh");
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::permissions(dir / "noon.txt", std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);

    struct Case {
        std::string label;
        std::function<void(FinderCriteria&)> set;
        Names expected;
    };
    // Each case changes only the fields it is about. A directory box left alone lets folders
    // through, and the ones set to Unchecked below are there to keep the new folder out.
    const Case cases[] = {
        {"between one day", [](FinderCriteria& c) {
             // Both ends belong to the range: first.txt lies exactly on the start and last.txt
             // exactly on the end, while before.txt and after.txt miss by one second.
             c.dateBetween = true;
             c.dateFirst = {2024, 3, 10, 0, 0, 0};
             c.dateEnd = {2024, 3, 10, 23, 59, 59};
         }, {"first.txt", "last.txt", "noon.txt"}},
        {"not older than 0 hours", [](FinderCriteria& c) {
             c.notOlderThan = true;
             // An amount of 0 must still let in a file written a moment ago.
             c.notOlderAmount = 0;
             c.notOlderUnit = 0;
             c.directory = AttributeBox::Unchecked;
         }, {"now.txt"}},
        {"not older wins over between", [](FinderCriteria& c) {
             // If the range won, first.txt, last.txt and noon.txt would be listed instead.
             c.dateBetween = true;
             c.dateFirst = {2024, 3, 10, 0, 0, 0};
             c.dateEnd = {2024, 3, 10, 23, 59, 59};
             c.notOlderThan = true;
             c.notOlderUnit = 1;
             c.directory = AttributeBox::Unchecked;
         }, {"now.txt"}},
        {"more than 1 Kbytes", [](FinderCriteria& c) {
             // 2048 and 3000 bytes are above 1 Kbyte. The directory box is left alone here, yet
             // the folder is not expected: a size condition keeps it out.
             c.fileSize = true;
             c.sizeSign = SizeSign::MoreThan;
             c.sizeValue = 1;
             c.sizeUnit = SizeUnit::Kilobytes;
         }, {"first.txt", "noon.txt"}},
        {"equal 5 bytes", [](FinderCriteria& c) {
             // Sign and unit are left at their defaults, so this case also fixes those as "equal"
             // and bytes. Both last.txt and now.txt hold 5 bytes.
             c.fileSize = true;
             c.sizeValue = 5;
         }, {"last.txt", "now.txt"}},
        {"less than 6 bytes", [](FinderCriteria& c) {
             c.fileSize = true;
             c.sizeSign = SizeSign::LessThan;
             c.sizeValue = 6;
             c.directory = AttributeBox::Unchecked;
         }, {"last.txt", "now.txt"}},
        {"read only", [](FinderCriteria& c) { c.readOnly = AttributeBox::Checked; }, {"noon.txt"}},
        {"directories only", [](FinderCriteria& c) { c.directory = AttributeBox::Checked; }, {"folder"}},
        {"no directories, not read only", [](FinderCriteria& c) {
             // Unchecked asks for the attribute to be absent: the first box drops folder, the
             // second drops noon.txt.
             c.directory = AttributeBox::Unchecked;
             c.readOnly = AttributeBox::Unchecked;
         }, {"after.txt", "before.txt", "first.txt", "last.txt", "now.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Search s;
        s.criteria.searchFor = "";
        s.criteria.searchPaths = {dir.path()};
        c.set(s.criteria);
        EXPECT_EQ(relative(dir, s.run()), c.expected);
    }
}

TEST(Finder, ContentSearchListsFilesOnly)
{
    vrx::test::TempDir dir;
    // Here alpha stands in UTF-16 and beta in plain bytes. Or finds the file by either term, but
    // And is expected to pass over it, as no single encoding holds both.
    dir.write("mixed.txt", utf16("xx alpha yy") + "\n beta \n");
    dir.write("both.txt", "alpha and beta");
    dir.write("none.txt", "gamma");
    dir.write("alpha/inner.txt", "ALPHA");   // a folder whose name holds the term
    struct Case {
        std::string text;
        TermsMode mode;
        bool caseSensitive;
        Names expected;
    };
    // The phrase case respects letter case and so loses ALPHA in inner.txt. Text made of spaces
    // holds no term: the search falls back to a plain listing, which is why the folder alpha
    // appears there and nowhere else.
    const Case cases[] = {
        {"alpha beta", TermsMode::Or, false, {"both.txt", "mixed.txt", "alpha/inner.txt"}},
        {"alpha beta", TermsMode::And, false, {"both.txt"}},
        {"alpha", TermsMode::Phrase, true, {"both.txt", "mixed.txt"}},
        {"   ", TermsMode::Or, false, {"alpha", "both.txt", "mixed.txt", "none.txt", "alpha/inner.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One thread and several must give the same list in the same order.
        for (int threads : {1, 3}) {
            Search s;
            s.criteria.searchFor = "";
            s.criteria.searchPaths = {dir.path()};
            s.criteria.findText = true;
            s.criteria.textToFind = c.text;
            s.criteria.termsMode = c.mode;
            s.criteria.caseSensitive = c.caseSensitive;
            s.threads = threads;
            EXPECT_EQ(relative(dir, s.run()), c.expected);
        }
    }
}

TEST(Finder, DuplicatesByNameSizeAndContent)
{
    vrx::test::TempDir dir;
    // The sizes are 4, 6, 4, 4, 4 and 12 bytes. unique.txt shares its size with others but not its
    // content, and lone.dat matches nothing in any case.
    dir.write("one/Report.txt", "aaaa");
    dir.write("two/report.TXT", "bbbbbb");
    dir.write("three/report.txt", "aaaa");
    dir.write("one/unique.txt", "cccc");
    dir.write("two/other.bin", "aaaa");
    dir.write("three/lone.dat", "zzzzzzzzzzzz");
    struct Case {
        std::string label;
        bool name, size, content;
        std::vector<Names> groups;
    };
    // Names are compared without regard to letter case, so report.TXT joins the name group. With
    // size added it falls out, having 6 bytes against 4.
    const Case cases[] = {
        {"name", true, false, false, {{"three/report.txt", "two/report.TXT", "one/Report.txt"}}},
        {"size", false, true, false, {{"two/other.bin", "one/unique.txt", "three/report.txt", "one/Report.txt"}}},
        {"name and size", true, true, false, {{"three/report.txt", "one/Report.txt"}}},
        {"content", false, false, true, {{"two/other.bin", "three/report.txt", "one/Report.txt"}}},
        {"content and name", true, false, true, {{"three/report.txt", "one/Report.txt"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Search s;
        s.criteria.searchFor = "";
        s.criteria.searchPaths = {dir.path()};
        s.criteria.duplicates = true;
        s.criteria.sameName = c.name;
        s.criteria.sameSize = c.size;
        s.criteria.sameContent = c.content;
        RecordingHost host;
        panels::TstateOfBrowser results;
        const Names found = relative(dir, s.run(host, results));
        std::vector<Names> groups;
        for (size_t g = 0; g < s.groupStarts.size(); ++g) {
            // A group ends where the next one starts, and the last one ends with the list. Starts
            // 0 and 2 over five paths would give groups of two and three.
            const size_t end = g + 1 < s.groupStarts.size() ? static_cast<size_t>(s.groupStarts[g + 1]) : found.size();
            groups.emplace_back(found.begin() + s.groupStarts[g], found.begin() + static_cast<std::ptrdiff_t>(end));
        }
        // Within a group the order is the sort's; compare as sets of sets.
        auto normal = [](std::vector<Names> gs) {
            // The members are sorted first, because sorting the groups compares them by their
            // members.
            for (Names& g : gs) std::sort(g.begin(), g.end());
            std::sort(gs.begin(), gs.end());
            return gs;
        };
        EXPECT_EQ(normal(groups), normal(c.groups));
        // Entries without a twin are not counted: the total is that of the grouped files.
        EXPECT_EQ(host.status, std::to_string(found.size()) + " files in finder");
        EXPECT_EQ(host.lastEntries, static_cast<int>(found.size()));
    }
}

TEST(Finder, StoppingKeepsWhatWasCommitted)
{
    vrx::test::TempDir dir;
    for (int i = 0; i < 5; ++i) dir.write("f" + std::to_string(i) + "/a.txt", "x");
    Search s;
    s.criteria.searchFor = "*.txt";
    s.criteria.searchPaths = {dir.path()};
    RecordingHost host;
    panels::TstateOfBrowser results;
    // Null except while run is executing, so the callback tests it first. The lambda holds it by
    // reference and sees the value that run stores later.
    TFinder* running = nullptr;
    host.onCommit = [&] {
        if (running) running->Terminate();
    };
    const Names found = s.run(host, results, &running);
    // The root itself has no match and brings no commit. The first commit is one of f0 to f4 with
    // its single file, and the stop takes effect before the next folder.
    EXPECT_EQ(found.size(), 1u);
    EXPECT_EQ(host.committed.size(), 1u);
    EXPECT_EQ(host.status, "1 files in finder");

    // A content search with helper threads lists ahead; a stop still ends it at once: the folder
    // in front may keep what was scanned of it, nothing after it is committed.
    for (int i = 0; i < 40; ++i) dir.write("g" + std::to_string(i) + "/b.txt", "needle");
    Search content = s;
    content.criteria.findText = true;
    content.criteria.textToFind = "needle";
    content.threads = 4;
    const Names all = content.run();
    // The copy keeps the mask and the root, but the f folders hold just an x, so only the 40 new
    // files match.
    EXPECT_EQ(all.size(), 40u);
    RecordingHost stopped;
    panels::TstateOfBrowser partial;
    stopped.onCommit = [&] {
        if (running) running->Terminate();
    };
    const Names kept = content.run(stopped, partial, &running);
    EXPECT_GE(stopped.committed.size(), 1u);
    EXPECT_LE(stopped.committed.size(), 2u);
    // How many paths are kept depends on timing, so the check is that each one also belongs to the
    // full result.
    for (const std::string& path : kept) EXPECT_NE(std::find(all.begin(), all.end(), path), all.end()) << path;
}

TEST(Finder, RunsOnItsOwnThread)
{
    vrx::test::TempDir dir;
    for (int i = 0; i < 50; ++i) dir.write("f" + std::to_string(i) + "/a.txt", "needle");
    FinderCriteria criteria;
    criteria.searchFor = "";
    criteria.searchPaths = {dir.path()};
    criteria.findText = true;
    criteria.textToFind = "needle";
    {
        panels::TstateOfBrowser results;
        PrepareFinderState(criteria, results);
        RecordingHost host;
        TFinder finder(results, host, 0);
        // Criteria and thread count are set before Start, while no worker is running yet.
        finder.UseCriteria(criteria);
        finder.SetScanThreads(3);
        finder.Start();
        // The host's fields are plain members written during the search; they are read here only
        // after the worker is done.
        finder.WaitFor();
        EXPECT_TRUE(finder.Finished());
        EXPECT_EQ(host.ended, 1);
        EXPECT_EQ(host.status, "50 files in finder");
    }
    // Dropping a running worker stops it and waits for it.
    panels::TstateOfBrowser results;
    PrepareFinderState(criteria, results);
    RecordingHost host;
    {
        // Declared after the state and the host, so it is destroyed first, while both still exist
        // for the worker to use.
        TFinder finder(results, host, 0);
        finder.UseCriteria(criteria);
        finder.SetScanThreads(3);
        finder.Start();
    }
    // The end is reported once even when the search is cut short. The number of entries reached
    // depends on timing, hence only an upper limit for it.
    EXPECT_EQ(host.ended, 1);
    EXPECT_LE(host.lastEntries, 50);
}

// Many files over many folders, scanned by one thread and by several: the same results in the
// same order.
TEST(Finder, UnreadableFoldersAreReportedNotSkipped)
{
    vrx::test::TempDir dir;
    dir.write("a/found.txt", "needle");
    dir.write("locked/hidden.txt", "needle");
    dir.write("z/also.txt", "needle");
    // The superuser reads any folder: the refusal comes through the seam.
    class Refusing : public os::SystemCalls {
        DIR* opendir(const char* path) override
        {
            // Looks at the whole path, so the word must not occur in the temporary root's own
            // name. errno is set as the real call would, since the host is expected to receive
            // that code.
            if (std::string(path).find("locked") != std::string::npos) {
                errno = EACCES;
                return nullptr;
            }
            return os::SystemCalls::opendir(path);
        }
    } refusing;
    const os::ScopedSystemCalls seam(refusing);
    // Plain listing, and a content search whose helper threads list ahead.
    for (const int threads : {1, 3}) {
        Search s;
        s.criteria.searchFor = "*.txt";
        s.criteria.searchPaths = {dir.path()};
        // With one thread the text is set but not searched for. Each file holds the needle, so
        // both passes expect the same list.
        s.criteria.findText = threads > 1;
        s.criteria.textToFind = "needle";
        s.threads = threads;
        RecordingHost host;
        panels::TstateOfBrowser results;
        EXPECT_EQ(relative(dir, s.run(host, results)), (Names{"a/found.txt", "z/also.txt"})) << threads;
        // Exactly one report, also when helper threads list ahead. ASSERT, because element 0 is
        // read next.
        ASSERT_EQ(host.unreadable.size(), 1u) << threads;
        EXPECT_EQ(host.unreadable[0].first, dir / "locked");
        EXPECT_EQ(host.unreadable[0].second, EACCES);
        EXPECT_NE(host.status.find("(1 folder could not be read)"), std::string::npos) << host.status;
    }
}

TEST(Finder, ThreadsDoNotChangeTheResults)
{
    vrx::test::TempDir dir;
    // A fixed seed, so that a failure can be repeated.
    std::mt19937 random(7);
    for (int f = 0; f < 30; ++f)
        for (int i = 0; i < 40; ++i) {
            std::string content(static_cast<size_t>(random() % 40000), 'q');
            // About a third of the files get the term, half of them as capitals in UTF-16. The + 1
            // allows the very end as a place and avoids a division by zero when the content is
            // empty.
            if (random() % 3 == 0) content.insert(random() % (content.size() + 1), random() % 2 ? "needle" : utf16("NEEDLE"));
            dir.write("d" + std::to_string(f) + "/" + std::to_string(i) + ".txt", content);
        }
    Names reference;
    for (int threads : {1, 2, 6}) {
        Search s;
        s.criteria.searchFor = "";
        s.criteria.searchPaths = {dir.path()};
        s.criteria.findText = true;
        s.criteria.textToFind = "needle";
        s.threads = threads;
        const Names found = s.run();
        // The run with one thread must come first, as it sets the list that the others are
        // compared with.
        if (threads == 1) {
            reference = found;
            // About 400 of the 1200 files should match. The limit keeps the comparison from
            // passing on nearly empty lists.
            EXPECT_GT(found.size(), 200u);
        } else {
            EXPECT_EQ(found, reference) << threads;
        }
    }
}

// Shows the walk a right panel in list mode that displays the basket, with -1 for no entry under
// the cursor. The test fills the basket directly.
class BasketHost : public panels::ChosenWalkHost {
public:
    panels::TstateOfBrowser* ActivePanelState() override { return &panel; }
    bool ActivePanelShowsBasket() override { return true; }
    std::uint32_t ActivePanelSide() override { return panels::kViewRight; }
    bool ActivePanelInListMode() override { return true; }
    int CursorEntryIndex() override { return -1; }
    panels::TBasket& Basket() override { return basket; }
    panels::TstateOfBrowser panel;
    panels::TBasket basket;
};

// Chosen entries only: chosen folders with everything below them, then the chosen entries
// whose folder was not searched that way, each once.
TEST(Finder, ChosenEntriesOfTheBasket)
{
    vrx::test::TempDir dir;
    dir.write("f1/a.txt", "1");
    dir.write("f1/sub/b.txt", "2");
    dir.write("c.txt", "3");
    dir.write("d.md", "4");
    dir.write("e.txt", "5");
    BasketHost host;
    panels::InitState(host.panel, 1, 300, "*.*", 10000);
    panels::TstateOfBrowser& master = host.basket.Master;
    const int top = panels::FindOrAddNode(dir.path(), master);
    for (const char* name : {"f1", "c.txt", "d.md", "e.txt"}) panels::AddFileByPath(dir.path(), name, top, master, 0);
    // This file is in the basket twice over, by itself and below the chosen folder f1, yet must be
    // listed once.
    panels::AddFileByPath(dir / "f1", "a.txt", panels::FindOrAddNode(dir / "f1", master), master, 0);
    // e.txt fits the mask but stays unchosen, and d.md is chosen but does not fit: neither may be
    // found.
    for (int i = 0; i < master.EntryCount; ++i)
        if (master.NameOf(master.entry(i)) != "e.txt") master.entry(i).StateFlags |= panels::kEntryChosen;

    panels::TChosenWalk walk(host);
    PanelChosenWalk chosen(walk);
    FinderCriteria criteria;
    criteria.searchFor = "*.txt";
    panels::TstateOfBrowser results;
    // No search path is set and UseCriteria is not called. The mask reaches the finder through the
    // prepared state, and the places to search come from the walk.
    PrepareFinderState(criteria, results);
    RecordingHost recorder;
    TFinder finder(results, recorder, 0);
    finder.SetChosenWalk(&chosen);
    finder.Execute();

    Names found;
    for (int n = 0; n < results.NodeCount; ++n) {
        const int node = static_cast<int>((*results.NodeOrder)[static_cast<size_t>(n)]);
        for (int k = 1; k <= results.node(node).EntryCount; ++k)
            found.push_back(panels::EntryPath(results, results.entry(results.EntryAt(node, k))));
    }
    EXPECT_EQ(relative(dir, found), (Names{"c.txt", "f1/a.txt", "f1/sub/b.txt"}));
    EXPECT_EQ(recorder.status, "3 files in finder");
    // The walk has unchosen everything it examined.
    for (int i = 0; i < master.EntryCount; ++i)
        EXPECT_EQ(master.entry(i).StateFlags & panels::kEntryChosen, 0u) << master.NameOf(master.entry(i));
    EXPECT_FALSE(walk.Active());
}

}  // namespace
}  // namespace vrx::finder
