/*
 * Checks the Basket, a master state that collects entries from many folders, and the two views
 * derived from it. Entries are chosen in a made-up source listing and sent to the master, after
 * which the views are rebuilt and counted; each view keeps its own choices and sort order. Other
 * tests call the functions beneath that directly, to append, commit, compact and remove nodes and
 * to copy entries. They rest on a shared set of rules for the tables, which expectConsistent
 * spells out and a long random run checks after every step.
 */
#include "panels/Basket.h"

#include "panels/CellText.h"
#include "panels/Choosing.h"
#include "panels/FolderListing.h"
#include "panels/MultiFolder.h"
#include "panels/NameCompare.h"
#include "panels/PanelFixtures.h"
#include "panels/PanelOptions.h"
#include "panels/Sorting.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace vrx::panels {
namespace {

using fixture::file;
using fixture::folder;
using fixture::shownNames;
using Names = std::vector<std::string>;

// Sends every entry of a made-up folder listing to the Basket master.
void send(TBasket& basket, const std::string& path, const std::vector<fixture::Item>& items, std::uint32_t options = 0)
{
    // The entries take the same way as in the program: chosen in the source first, then sent.
    // Sending has to use up the choice, so the source must have nothing chosen afterwards. The
    // master changes first and the views are rebuilt and counted last, so callers can look at
    // either view at once.
    TstateOfBrowser source;
    fixture::makeState(source, items, path);
    ChooseInNode(source, 1, true, kChooseSet);
    SendChosenToBasket(source, basket.Master, options);
    EXPECT_EQ(source.ChosenCount, 0);
    EXPECT_TRUE(FirstChosenName(source).empty());
    basket.RebuildViews();
    basket.CountViews();
}

// The full-mode rows of a view: "path/" header rows and entry names.
Names rows(const TstateOfBrowser& view)
{
    // Walks the rows from 1 until RowToEntry answers with node 0, which marks the end. Position 0
    // is the header row of a node; entries start at position 1.
    Names out;
    for (int row = 1;; ++row) {
        const RowEntry at = RowToEntry(row, true, view);
        if (at.node == 0) break;
        out.push_back(at.position == 0 ? NodePath(view, at.node) + "/" : EntryName(view, at.node, at.position));
    }
    return out;
}

// What must hold after every change of a multi-folder state.
void expectConsistent(const TstateOfBrowser& s)
{
    // The nodes must cover the entry table without gaps or overlaps, in the order of their
    // numbers: with 3 and 1 entries, the nodes start at 0 and 3. The running sum has to end at
    // EntryCount.
    int next = 0;
    for (int n = 1; n <= s.NodeCount; ++n) {
        const TFolderNode& node = s.node(n);
        ASSERT_EQ(node.FirstEntry, next) << "node " << n << " is not contiguous";
        next += node.EntryCount;
        std::vector<bool> seen(static_cast<std::size_t>(node.EntryCount) + 1, false);
        for (int p = 1; p <= node.EntryCount; ++p) {
            // The order table holds positions within the node, counted from 1, not indexes into
            // the whole table. Being in range and not seen before makes the values a permutation,
            // so no entry is shown twice or lost. Slot 0 of seen stays unused.
            const std::uint32_t k = s.order(node.FirstEntry + p - 1);
            ASSERT_TRUE(k >= 1 && k <= static_cast<std::uint32_t>(node.EntryCount) && !seen[k]);
            seen[k] = true;
            // Each entry also records its node number, which has to be rewritten whenever nodes
            // move up.
            EXPECT_EQ(s.entry(s.EntryAt(n, p)).Node, n);
            if (p > 1) {
                EXPECT_LE(CompareNames(EntryName(s, n, p - 1), EntryName(s, n, p)), 0) << "node " << n << " out of name order";
            }
        }
    }
    EXPECT_EQ(next, s.EntryCount);
    // NodeOrder lists node numbers from 1, sorted by path, while the nodes themselves may stand in
    // any order. The comparison is strict, so the same folder appearing as two nodes fails here
    // too.
    for (int k = 1; k < s.NodeCount; ++k)
        EXPECT_LT(CompareNamesExact(NodePath(s, static_cast<int>((*s.NodeOrder)[k - 1])),
                                    NodePath(s, static_cast<int>((*s.NodeOrder)[k]))),
                  0);
}

TEST(Basket, SendingTwiceKeepsOneEntryAndMayChooseItInBothViews)
{
    TBasket basket;
    send(basket, "/a", {file("x"), file("y")});
    send(basket, "/a", {file("x")});
    EXPECT_EQ(basket.Master.EntryCount, 2);
    EXPECT_EQ(basket.Left.ChosenCount, 0);
    send(basket, "/a", {file("x")}, kOptionChooseSentToBasket);
    EXPECT_EQ(basket.Master.EntryCount, 2);
    EXPECT_EQ(FirstChosenName(basket.Left), "x");
    EXPECT_EQ(FirstChosenName(basket.Right), "x");
    // Names differing only in case are two files on Linux.
    send(basket, "/a", {file("X")});
    EXPECT_EQ(shownNames(basket.Master), (Names{"X", "x", "y"}));
    expectConsistent(basket.Master);
}

TEST(Basket, FoldersBecomeNodesInPathOrderWithHeaderRows)
{
    TBasket basket;
    send(basket, "/srv/b", {file("2"), file("1")});
    send(basket, "/srv/a", {file("z")});
    send(basket, "/srv/A", {file("q")});
    EXPECT_EQ(basket.Master.NodeCount, 3);
    EXPECT_EQ(rows(basket.Left), (Names{"/srv/A/", "q", "/srv/a/", "z", "/srv/b/", "1", "2"}));
    // Three headers and four entries make seven rows, so row 8 is the first one past the end.
    EXPECT_EQ(RowToEntry(8, true, basket.Left).node, 0);
    // Without headers rows are entries only.
    const RowEntry third = RowToEntry(3, false, basket.Left);
    // Leaving out the headers, the rows are q, z, 1, 2.
    EXPECT_EQ(EntryName(basket.Left, third.node, third.position), "1");
    // Nodes are numbered in the order they were added, so /srv/a is node 2 although its header
    // comes second only by chance of the path order; /srv/b, shown last, is node 1.
    EXPECT_EQ(FindOrAddNode("/srv/a/", basket.Master), 2);   // a trailing "/" is ignored
    EXPECT_EQ(FindOrAddNode("", basket.Master), -1);
    expectConsistent(basket.Master);
}

TEST(Basket, EachViewHasItsOwnChoicesAndSortOrder)
{
    TBasket basket;
    send(basket, "/d", {file("big", 900), file("small", 1), file("mid", 50)});
    basket.Left.KindOfSort = kSortBySize;
    basket.Right.KindOfSort = kSortByName;
    basket.RebuildViews();
    // By size the order is 1, 50, 900, the reverse of the order by name, so a view that took over
    // the other's sorting would be noticed.
    EXPECT_EQ(shownNames(basket.Left), (Names{"small", "mid", "big"}));
    EXPECT_EQ(shownNames(basket.Right), (Names{"big", "mid", "small"}));
    ChooseRow(basket.Left, 1, 3, kChooseSet, false);   // depth 1: row 3 is position 2, "mid"
    basket.CountViews();
    EXPECT_EQ(FirstChosenName(basket.Left), "mid");
    EXPECT_EQ(basket.Left.ChosenCount, 1);
    EXPECT_EQ(basket.Right.ChosenCount, 0);
    EXPECT_TRUE(FirstChosenName(basket.Right).empty());
    // A change of the master keeps the choice, and the left bit, across the rebuild.
    send(basket, "/d", {file("aaa", 5)});
    // The new entry sorts in by size between small and mid and moves mid down a row, so the choice
    // must follow the entry and not its position.
    EXPECT_EQ(FirstChosenName(basket.Left), "mid");
    EXPECT_EQ(shownNames(basket.Right), (Names{"aaa", "big", "mid", "small"}));
}

TEST(Basket, RemovingAFoldersLastEntryRemovesItsNode)
{
    TBasket basket;
    send(basket, "/one", {file("a")});
    send(basket, "/two", {file("b"), file("c")});
    send(basket, "/three", {file("d")});
    // The arguments are node and position: this marks a, the only entry of /one, and the next line
    // marks c in /two. Marking alone removes nothing; Refresh does that and drops the node left
    // empty.
    MarkForRemoval(basket.Master, 1, 1);
    MarkForRemoval(basket.Master, 2, 2);
    basket.Refresh();
    EXPECT_EQ(basket.Master.NodeCount, 2);
    EXPECT_EQ(rows(basket.Right), (Names{"/three/", "d", "/two/", "b"}));
    expectConsistent(basket.Master);
    // The texts were compacted with it.
    EXPECT_EQ(NodePath(basket.Master, 1), "/two");
}

TEST(Basket, FlattenedViewsMixFoldersAndFindEachEntrysFolder)
{
    TBasket basket;
    send(basket, "/x", {file("b", 2)});
    send(basket, "/y", {file("a", 1), file("c", 3)});
    // Flattening puts all entries under one node, so sorting by size mixes the folders: a, b, c
    // with the sizes 1, 2, 3. The folder column must then find each entry's own folder, /x for b
    // and /y for c. Only this view changes; the master keeps its two nodes.
    Flatten(basket.Left, basket.Left.EntryCount);
    basket.Left.KindOfSort = kSortBySize;
    basket.RebuildViews();
    ASSERT_TRUE(basket.Left.IsFlattened());
    EXPECT_EQ(basket.Left.NodeCount, 1);
    EXPECT_EQ(shownNames(basket.Left), (Names{"a", "b", "c"}));
    const CellContext context;
    EXPECT_EQ(CellText(kCellFolder, 1, 2, basket.Left, context), "/x");
    EXPECT_EQ(CellText(kCellFolder, 1, 3, basket.Left, context), "/y");
    EXPECT_FALSE(basket.Master.IsFlattened());
    Unflatten(basket.Left);
    EXPECT_EQ(basket.Left.NodeCount, 2);
}

TEST(Basket, AppendedNodesAreKeptOnlyWithEntries)
{
    TstateOfBrowser result;
    InitState(result, 1, 1, "*.*", 10);
    AppendNode("/b", result);
    // An appended node is not counted until it is committed, so it is addressed as NodeCount + 1.
    // The file does not exist and the node stays empty; CommitNode then refuses it and gives back
    // the room its path took in Texts.
    AddFileByPath("/b", "nothing-here", result.NodeCount + 1, result, 0);
    const auto usedBefore = result.Texts->Used();
    EXPECT_FALSE(CommitNode(FindNodeSlot("/b", result), result));
    EXPECT_EQ(result.NodeCount, 0);
    EXPECT_LT(result.Texts->Used(), usedBefore);

    TstateOfBrowser source;
    fixture::makeState(source, {file("f")}, "/z");
    for (const char* path : {"/m", "/c"}) {
        // The slot is the place in the path order where the new node belongs. It is looked up
        // first and handed to CommitNode once the node has entries.
        const int slot = FindNodeSlot(path, result);
        AppendNode(path, result);
        AddToBasket(source, 1, 1, result.NodeCount + 1, result, 0);
        EXPECT_TRUE(CommitNode(slot, result));
    }
    EXPECT_EQ(FindNodeSlot("/c", result), -1);
    // Slots count from 1: /d belongs between /c in slot 1 and /m in slot 2, so it would take slot
    // 2. A path that is already there gives -1.
    EXPECT_EQ(FindNodeSlot("/d", result), 2);
    EXPECT_EQ(NodePath(result, static_cast<int>((*result.NodeOrder)[0])), "/c");
    expectConsistent(result);
}

TEST(Basket, CopyChosenKeepsOnlyChosenEntriesAndTheirSourceIndex)
{
    TstateOfBrowser source;
    InitState(source, 2, 4, "*.*", 100);
    fixture::addNode(source, "/p", {file("a"), file("b")});
    fixture::addNode(source, "/q", {file("c"), file("d")});
    TstateOfBrowser copy;
    // With nothing chosen there is nothing to copy, and the call says so.
    EXPECT_FALSE(CopyChosen(copy, source));
    // entry() counts from 0 over all nodes, so 1 and 3 are b and d, the second entries of their
    // nodes.
    source.entry(1).StateFlags |= kEntryChosen;
    source.entry(3).StateFlags |= kEntryChosen;
    source.KindOfSort = 66;
    ASSERT_TRUE(CopyChosen(copy, source));
    EXPECT_EQ(copy.EntryCount, 2);
    EXPECT_EQ(shownNames(copy, 1), (Names{"b"}));
    EXPECT_EQ(shownNames(copy, 2), (Names{"d"}));
    // In a copy ContainedFiles carries the place of the entry in the source, counted from 1: index
    // 1 gives 2 and index 3 gives 4. This is the way back from the copy to the original entry.
    EXPECT_EQ(copy.entry(0).ContainedFiles, 2);
    EXPECT_EQ(copy.entry(1).ContainedFiles, 4);
    EXPECT_EQ(copy.KindOfSort, 66u);
}

TEST(Basket, CopiedEntriesAppendAndMaySortIn)
{
    TstateOfBrowser target;
    InitState(target, 2, 1, "*.*", 10);
    fixture::addNode(target, "/t", {file("b"), file("d")});
    fixture::addNode(target, "/u", {file("z")});
    target.KindOfSort = kSortByName;
    SortAll(target);
    TstateOfBrowser source;
    fixture::makeState(source, {file("c"), file("a")}, "/s");
    // The flag decides the place: c is sorted in between b and d, while a, added without it, goes
    // to the end although its name would come first.
    AddCopiedEntry(source, 1, 1, 1, true, target);
    AddCopiedEntry(source, 1, 2, 1, false, target);
    EXPECT_EQ(shownNames(target, 1), (Names{"b", "c", "d", "a"}));
    EXPECT_EQ(shownNames(target, 2), (Names{"z"}));
    // Both entries went into the first node, so the start of the second moves from 2 to 4.
    EXPECT_EQ(target.node(2).FirstEntry, 4);
}

TEST(Basket, CompactAndRemoveKeepLaterNodesIntact)
{
    TstateOfBrowser s;
    InitState(s, 3, 4, "*.*", 100);
    fixture::addNode(s, "/a", {file("3"), file("1"), file("2")});
    fixture::addNode(s, "/b", {file("x")});
    fixture::addNode(s, "/c", {file("y")});
    SortAll(s);   // kind 8: 1, 2, 3
    // Positions follow the sorted order, so position 2 is the entry named 2, which was listed
    // last.
    MarkForRemoval(s, 1, 2);
    CompactNode(s, 1);
    EXPECT_EQ(shownNames(s, 1), (Names{"1", "3"}));
    // Compacting closes the gap at once: the next node starts at 2, no longer at 3.
    EXPECT_EQ(s.node(2).FirstEntry, 2);
    RemoveNode(s, 2);
    EXPECT_EQ(s.NodeCount, 2);
    EXPECT_EQ(NodePath(s, 2), "/c");
    EXPECT_EQ(shownNames(s, 2), (Names{"y"}));
    // With /b gone, /c moves from node 3 to node 2 and its entry y to index 2, after 1 and 3; the
    // node number in the entry and NodeOrder have to follow.
    EXPECT_EQ(s.entry(2).Node, 2);
    EXPECT_EQ(std::vector<std::uint32_t>(s.NodeOrder->begin(), s.NodeOrder->begin() + 2), (std::vector<std::uint32_t>{1, 2}));
    // Empties the node but does not remove it, so /c is still node 2 and now starts at 0.
    RemoveNodeEntries(s, 1);
    EXPECT_EQ(s.EntryCount, 1);
    EXPECT_EQ(s.node(2).FirstEntry, 0);
}

TEST(Basket, RandomAddsAndRemovalsKeepTheTablesConsistent)
{
    std::mt19937 random(8);
    TBasket basket;
    // A plain set of folder and name pairs serves as the model. Sending a pair that is already
    // there changes neither side, which the few names and folders make happen often. They include
    // names and folders that differ only in case, and the root folder.
    std::set<std::pair<std::string, std::string>> expected;
    const char* const folders[] = {"/f/a", "/f/B", "/f/b", "/g", "/"};
    const char* const names[] = {"x", "X", "y", "é", "É", "z.txt", "a b", "#1"};
    for (int round = 0; round < 400; ++round) {
        if (random() % 4 != 0) {
            const std::string path = folders[random() % 5];
            const std::string name = names[random() % 8];
            send(basket, path, {file(name)});
            expected.insert({path, name});
        } else if (basket.Master.EntryCount > 0) {
            const int index = static_cast<int>(random() % static_cast<unsigned>(basket.Master.EntryCount));
            TFileEntry& e = basket.Master.entry(index);
            // The pair is taken out of the model before Refresh, because the entry and its texts
            // are gone or moved after it.
            expected.erase({EntryFolder(basket.Master, e), std::string(basket.Master.NameOf(e))});
            e.StateFlags |= kEntryRemove;
            basket.Refresh();
        }
        // An ASSERT inside a helper ends only the helper; this wrapper stops the whole test at the
        // first broken round.
        ASSERT_NO_FATAL_FAILURE(expectConsistent(basket.Master));
        std::set<std::pair<std::string, std::string>> actual;
        for (int i = 0; i < basket.Master.EntryCount; ++i)
            actual.insert({EntryFolder(basket.Master, basket.Master.entry(i)), std::string(basket.Master.NameOf(basket.Master.entry(i)))});
        ASSERT_EQ(actual, expected) << "round " << round;
        ASSERT_EQ(basket.Left.EntryCount, basket.Master.EntryCount);
    }
}

}  // namespace
}  // namespace vrx::panels
