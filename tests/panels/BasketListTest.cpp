/*
 * Checks how a Basket is written to a text list and read back, with one escaped path to a line.
 * Paths are put into the Basket's master, saved with SaveBasketList, loaded into a second Basket
 * and compared as sets of full paths. The remaining tests feed the loader random bytes, deleted
 * files and relative lines, and make loading and saving fail to see that neither the Basket nor
 * the old list is damaged. The random tests use fixed seeds, so a failing round can be repeated.
 */
#include "panels/BasketList.h"

#include "panels/Choosing.h"
#include "panels/FolderListing.h"
#include "panels/MultiFolder.h"
#include "panels/PanelOptions.h"
#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

namespace vrx::panels {
namespace {

using Paths = std::set<std::string>;

// Reads the master and not a view, so sorting and choices play no part. A set also hides
// duplicates, which is why tests that care about them check the counts as well.
Paths basketPaths(const TBasket& basket)
{
    Paths paths;
    for (int i = 0; i < basket.Master.EntryCount; ++i) paths.insert(EntryPath(basket.Master, basket.Master.entry(i)));
    return paths;
}

// Goes straight to the master: the folder's node has to exist first, because its number tells
// AddFileByPath where the entry belongs. The views are not rebuilt here; a test that needs them
// current calls Refresh afterwards.
void addPath(TBasket& basket, const std::string& path)
{
    const std::string folder = os::parentFolder(path);
    const int node = FindOrAddNode(folder, basket.Master);
    ASSERT_TRUE(AddFileByPath(folder, os::baseName(path), node, basket.Master, 0)) << path;
}

TEST(BasketList, EscapingRoundTripsEveryByteButKeepsLinesWhole)
{
    // The second path holds a real backslash followed by the letter n. Unless the backslash itself
    // is escaped, it would come back as a line break.
    for (const std::string& path : {std::string("/a b/c\td#e"), std::string("/back\\slash\\n"), std::string("/new\nline\r"),
                                   std::string("/ünï/ĉödé"), std::string("/trailing "), std::string("/\\")}) {
        // A list holds one path to a line, so a raw LF or CR left in the escaped text would cut
        // the path in two on loading.
        const std::string line = EscapeBasketLine(path);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(line.find('\r'), std::string::npos);
        EXPECT_EQ(UnescapeBasketLine(line), path);
    }
    EXPECT_EQ(UnescapeBasketLine("/a\\x"), "/a\\x");   // an unknown escape stays as written

    // Any bytes at all, as names on Linux may hold them.
    std::mt19937 random(5);
    for (int round = 0; round < 20000; ++round) {
        std::string path(random() % 24, '\0');
        // About a quarter of the bytes are drawn from backslash, LF, CR and the letter n, the ones
        // that can be mistaken for an escape or a line end. Evenly spread bytes would seldom put
        // two of them side by side. Lengths run from 0 to 23, so empty paths are covered too.
        for (char& c : path) c = static_cast<char>(random() % 4 == 0 ? "\\\n\rn"[random() % 4] : random() % 256);
        const std::string line = EscapeBasketLine(path);
        ASSERT_EQ(line.find_first_of("\r\n"), std::string::npos);
        ASSERT_EQ(UnescapeBasketLine(line), path);
    }
}

TEST(BasketList, GarbageListsLoadWhatTheyNameAndNothingElse)
{
    vrx::test::TempDir dir;
    const std::string real = dir.write("real", "");
    std::mt19937 random(6);
    for (int round = 0; round < 50; ++round) {
        std::string text;
        // A third of the bytes are slashes, backslashes, line breaks and dots, so that the garbage
        // falls into many short lines, some of which look like absolute paths.
        for (int i = 0; i < 200; ++i) text += static_cast<char>(random() % 3 == 0 ? "/\\\n."[random() % 4] : random() % 256);
        // The leading line break closes whatever garbage line came last; without it the real path
        // would be glued to that line and not be found.
        text += "\n" + EscapeBasketLine(real) + "\n";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the list is loaded. Truncating removes the text of the previous round.
        std::ofstream(dir / "list", std::ios::binary | std::ios::trunc) << text;
        TBasket basket;
        const BasketListResult result = LoadBasketList(basket, dir / "list", 0);
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(basketPaths(basket), (Paths{real}));
        // Garbage lines must not leave empty folder nodes behind; only the folder of the real file
        // has one.
        EXPECT_EQ(basket.Master.NodeCount, 1);
    }
}

TEST(BasketList, SavesAndLoadsAwkwardNamesExactly)
{
    vrx::test::TempDir dir;
    const Paths names = {dir.write("with space.txt", "1"), dir.write("tab\there", "22"), dir.write("#hash#", ""),
                         dir.write("grüße/ñame €.md", "x"), dir.write("back\\slash", ""), dir.write("new\nline", ""),
                         dir.write("trailing ", ""), dir.write(" leading", "")};
    TBasket basket;
    for (const std::string& p : names) addPath(basket, p);
    std::filesystem::create_directories(dir / "sub folder");
    addPath(basket, dir / "sub folder");   // folders belong in a Basket too
    basket.Refresh();
    const std::string list = dir / "list.txt";
    ASSERT_TRUE(SaveBasketList(basket, list).ok);

    TBasket loaded;
    const BasketListResult result = LoadBasketList(loaded, list, 0);
    ASSERT_TRUE(result.ok);
    // Eight files and the one folder.
    EXPECT_EQ(result.added, 9);
    EXPECT_EQ(result.skipped, 0);
    EXPECT_EQ(basketPaths(loaded), basketPaths(basket));
    EXPECT_EQ(loaded.Left.EntryCount, 9);
    EXPECT_EQ(loaded.Master.KindOfSort, kSortPlainName);
}

TEST(BasketList, LinesOfDeletedFilesAreSkippedAndTheRestLoads)
{
    vrx::test::TempDir dir;
    const std::string kept = dir.write("kept.txt", "1");
    const std::string gone = dir.write("gone/only.txt", "1");
    TBasket basket;
    addPath(basket, kept);
    addPath(basket, gone);
    const std::string list = dir / "list";
    ASSERT_TRUE(SaveBasketList(basket, list).ok);
    std::filesystem::remove_all(dir / "gone");
    // Blank lines, a relative line and a list edited with CR LF are read too.
    std::ofstream(list, std::ios::app) << "\r\nrelative/name\n";

    TBasket loaded;
    // Set before loading to show that the load, which rebuilds the views, does not reset the sort
    // order of a view.
    loaded.Left.KindOfSort = 66;
    const BasketListResult result = LoadBasketList(loaded, list, kOptionChooseSentToBasket);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.added, 1);
    // The deleted file and the relative name. The bare CR LF counts neither as added nor as
    // skipped.
    EXPECT_EQ(result.skipped, 2);
    EXPECT_EQ(basketPaths(loaded), (Paths{kept}));
    EXPECT_EQ(loaded.Master.NodeCount, 1);   // the folder of the missing file leaves no node
    EXPECT_EQ(loaded.Left.ChosenCount, 1);   // chosen while sent, in both views
    EXPECT_EQ(loaded.Right.ChosenCount, 1);
    EXPECT_EQ(loaded.Left.KindOfSort, 66u);
}

TEST(BasketList, FailuresLoseNothing)
{
    vrx::test::TempDir dir;
    const std::string file = dir.write("a.txt", "1");
    TBasket basket;
    addPath(basket, file);
    basket.Refresh();
    const std::string list = dir / "list";
    ASSERT_TRUE(SaveBasketList(basket, list).ok);
    const std::string saved = vrx::test::readFile(list);

    // A missing list leaves the Basket as it was.
    const BasketListResult missing = LoadBasketList(basket, dir / "no-such-list", 0);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_EQ(basketPaths(basket), (Paths{file}));

    // A full disk while saving keeps the old list whole and leaves no temporary behind.
    addPath(basket, dir.write("b.txt", "2"));
    {
        // The braces limit the injected fault to this one save, so reading the list and walking
        // the folder afterwards are not affected.
        vrx::test::FaultInjector faults;
        faults.failWrite(ENOSPC);
        const BasketListResult failed = SaveBasketList(basket, list);
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(failed.error, ENOSPC);
    }
    EXPECT_EQ(vrx::test::readFile(list), saved);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
    // a.txt, b.txt and the list; a temporary left by the failed save would make it four.
    EXPECT_EQ(files, 3);
}

}  // namespace
}  // namespace vrx::panels
