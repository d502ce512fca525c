/*
 * Drives the functions that choose entries in a TstateOfBrowser and checks the names that end up
 * chosen, the totals, the search by name and the grouping of duplicates. The fixture builds a
 * small listing in memory and sorts node 1. Rows and positions follow that display order, while
 * state.entry(i) keeps the order in which the items were given. The expected lists of chosen names
 * use the second order, so a.txt stands before docs there although docs is shown first.
 */
#include "panels/Choosing.h"

#include "panels/PanelFixtures.h"
#include "panels/PanelOptions.h"
#include "panels/Sorting.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace vrx::panels {
namespace {

using fixture::file;
using fixture::folder;
using Names = std::vector<std::string>;

// Tests the bit that the state names through ChoiceBit instead of a fixed kEntryChosen, so the
// result follows the view that ViewFlags describes.
Names chosenNames(const TstateOfBrowser& state)
{
    Names names;
    for (int i = 0; i < state.EntryCount; ++i)
        if ((state.entry(i).StateFlags & state.ChoiceBit()) != 0) names.emplace_back(state.NameOf(state.entry(i)));
    return names;
}

class Choosing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The indices are a.txt 0, docs 1, b.doc 2 and c.txt 3, and they stay so after the sort.
        // The tests rely on this when they write to entry(n).
        fixture::makeState(state, {file("a.txt", 10), folder("docs"), file("b.doc", 20), file("c.txt", 30)});
        SortNode(state, 1, kSortByName);   // docs, a.txt, b.doc, c.txt
    }
    TstateOfBrowser state;
};

// At depth 1 the parent row takes row 1, so row 3 is position 2, a.txt. At depth 0 there is no
// such row and row 3 is position 3, b.doc.
TEST_F(Choosing, RowsCountTheParentRowOnlyBelowARoot)
{
    ChooseRow(state, 1, 1, kChooseInvert, false);   // depth 1: row 1 is the parent row
    EXPECT_TRUE(chosenNames(state).empty());
    ChooseRow(state, 1, 3, kChooseInvert, false);   // position 2
    EXPECT_EQ(chosenNames(state), (Names{"a.txt"}));
    state.node(1).Depth = 0;
    ChooseRow(state, 1, 3, kChooseSet, false);      // now position 3
    EXPECT_EQ(chosenNames(state), (Names{"a.txt", "b.doc"}));
    ChooseRow(state, 1, 99, kChooseSet, false);     // past the end: nothing
    ChooseRow(state, 1, 3, kChooseClear, false);
    EXPECT_EQ(chosenNames(state), (Names{"a.txt"}));
}

TEST_F(Choosing, InvertMaskAndStatus)
{
    ChooseInNode(state, 1, false, kChooseInvert);    // "selected files only": folders stay unchosen
    EXPECT_EQ(chosenNames(state), (Names{"a.txt", "b.doc", "c.txt"}));
    // With folders included all four entries flip: the three files lose the bit and docs gains it.
    ChooseInNode(state, 1, true, kChooseInvert);
    EXPECT_EQ(chosenNames(state), (Names{"docs"}));
    // Case is ignored, so *.TXT takes a.txt and c.txt. The choice of docs from the invert above is
    // kept, because adding does not clear earlier choices.
    ChooseByMask(state, 1, "*.TXT; docs", true, kOptionChooseFilesOnly);
    EXPECT_EQ(chosenNames(state), (Names{"a.txt", "docs", "c.txt"}));
    ChooseByMask(state, 1, "docs", false, 0);
    EXPECT_EQ(chosenNames(state), (Names{"a.txt", "c.txt"}));

    state.entry(2).ResultStatus = 0x80;
    state.entry(3).ResultStatus = 0x80;
    // Takes the choice from entries whose status is 0x80. Of b.doc and c.txt only the latter was
    // chosen, so a.txt remains.
    ChooseByStatus(state, 0, 0x80, false);
    EXPECT_EQ(chosenNames(state), (Names{"a.txt"}));
    // With status 0 and true the call also wipes the stored status.
    ChooseByStatus(state, 0, 0, true);
    EXPECT_EQ(state.entry(2).ResultStatus, 0u);
}

TEST_F(Choosing, TotalsCountFilesAndComputedFolders)
{
    state.entry(0).StateFlags |= kEntryChosen | kEntryRemove;
    state.entry(1).StateFlags |= kEntryChosen | kEntrySizeComputed;
    state.entry(1).Size = 1000;
    CountTotals(state);
    EXPECT_EQ(state.ChosenCount, 2);
    EXPECT_EQ(state.ChosenFileCount, 1);
    // 10 from a.txt plus 1000 from docs, whose size is known through kEntrySizeComputed. The total
    // below adds 20 and 30 for the unchosen files.
    EXPECT_EQ(state.ChosenSize, 1010u);
    EXPECT_EQ(state.FileCount, 3);
    EXPECT_EQ(state.TotalSize, 1060u);
    EXPECT_EQ(state.entry(0).StateFlags & kEntryRemove, 0u);
    EXPECT_FALSE(state.Busy);
    EXPECT_EQ(FirstChosenName(state), "docs");   // display order: folders first

    // The left view of the Basket reads its own bit.
    state.ViewFlags = kViewBasket | kViewLeft;
    // The kEntryChosen bits set above are still there. The zero count comes from testing a
    // different bit.
    CountTotals(state);
    EXPECT_EQ(state.ChosenCount, 0);
    EXPECT_EQ(FirstChosenName(state), "");
}

TEST_F(Choosing, SpaceOnAFolderComputesItsSize)
{
    vrx::test::TempDir dir;
    dir.write("docs/x.bin", std::string(300, 'x'));
    dir.write("docs/sub/y.bin", std::string(200, 'y'));
    TstateOfBrowser onDisk;
    fixture::makeState(onDisk, {folder("docs")}, dir.path());
    // Row 2 is docs, below the parent row. The last argument asks for the folder's size, and 300 +
    // 200 = 500 shows that sub is walked too.
    ChooseRow(onDisk, 1, 2, kChooseInvert, true);
    EXPECT_EQ(onDisk.entry(0).Size, 500u);
    EXPECT_NE(onDisk.entry(0).StateFlags & kEntrySizeComputed, 0u);
    CountTotals(onDisk);
    EXPECT_EQ(onDisk.ChosenSize, 500u);
}

TEST(QuickSearch, FindsPrefixesCyclically)
{
    TstateOfBrowser state;
    // Left unsorted, so positions 1 to 4 follow the order given here. A result of 0 means no
    // match.
    fixture::makeState(state, {file("Report"), file("repair"), file("rope"), file("other")});
    EXPECT_EQ(FindByName(state, 1, "rep", false), 1);
    EXPECT_EQ(FindNextByName(state, 1, 1, "rep", false), 2);
    EXPECT_EQ(FindNextByName(state, 1, 2, "rep", false), 1);      // wraps
    EXPECT_EQ(FindNextByName(state, 1, 1, "rep", true), 2);       // backwards wraps too
    EXPECT_EQ(FindNextByName(state, 1, 3, "xyz", false), 0);
    EXPECT_EQ(FindNextByName(state, 1, 3, "", false), 4);         // empty text: the next position
    EXPECT_EQ(FindByName(state, 1, "", false), 0);
    // The last argument of FindByName asks for the whole name, still without regard to case, so
    // the prefix repai finds nothing.
    EXPECT_EQ(FindByName(state, 1, "REPAIR", true), 2);
    EXPECT_EQ(FindByName(state, 1, "repai", true), 0);
    EXPECT_EQ(FindByName(state, 1, "reports", false), 0);
}

TEST(DuplicateRuns, MembersOfEqualNeighboursStandTogether)
{
    struct Case {
        std::uint32_t flags;
        std::vector<fixture::Item> items;
        Names expected;
    };
    // Without flags the size alone decides: 5, 5 and 7, 7, 7 make two runs and the single 9 drops
    // out. By name, x and X are equal; with the size added, the x of size 2 falls away.
    const Case cases[] = {
        {0, {file("a", 5), file("b", 5), file("c", 7), file("d", 7), file("e", 7), file("f", 9)},
         {"a", "b", "c", "d", "e"}},
        {kDuplicatesByName, {file("x", 1), file("X", 2), file("y", 2), file("z", 2)}, {"x", "X"}},
        {kDuplicatesByName | kDuplicatesBySizeToo, {file("x", 1), file("X", 1), file("x", 2)}, {"x", "X"}},
        {0, {file("a", 1), file("b", 2)}, {}},
    };
    for (const Case& c : cases) {
        TstateOfBrowser state;
        fixture::makeState(state, c.items);
        // The result counts the members of all runs, which now stand at positions 1 to count.
        // Entries without a partner come after them.
        const int count = DuplicateRuns(state, c.flags);
        Names members;
        for (int p = 1; p <= count; ++p) members.emplace_back(state.NameOf(state.entry(state.EntryAt(1, p))));
        EXPECT_EQ(members, c.expected);
        // The order stays a permutation of the node.
        std::vector<std::uint32_t> order(state.Order->begin(), state.Order->begin() + state.EntryCount);
        std::sort(order.begin(), order.end());
        // Order holds numbers from 1, so sorted it must read 1 to EntryCount, with no entry lost
        // or listed twice.
        for (int k = 0; k < state.EntryCount; ++k) EXPECT_EQ(order[static_cast<std::size_t>(k)], static_cast<std::uint32_t>(k + 1));
    }
}

}  // namespace
}  // namespace vrx::panels
