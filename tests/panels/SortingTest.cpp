/*
 * Checks the order that sorting leaves in a node, by fixed cases and by comparing two sort
 * routines with each other. States come from the fixtures, and the outcome is read from their
 * display order, as names or as raw order values. A kind packs its keys in slots of three bits,
 * first key lowest, with reverse as a separate flag. Further tests sort new entries into a sorted
 * range, pick the kind for a header click and sort two nodes in one call.
 */
#include "panels/Sorting.h"

#include "panels/PanelFixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace vrx::panels {
namespace {

using fixture::file;
using fixture::folder;
using fixture::shownNames;
using Names = std::vector<std::string>;

struct SortCase {
    const char* what;
    std::uint32_t kind;
    // Stored order matters here, because it decides between entries with equal keys.
    std::vector<fixture::Item> items;
    Names expected;
};

class SortCases : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortCases, OrdersAsTheKindSays)
{
    const SortCase& c = GetParam();
    TstateOfBrowser state;
    fixture::makeState(state, c.items);
    SortNode(state, 1, c.kind);
    EXPECT_EQ(shownNames(state), c.expected) << c.what;
}

// Kind 8 unpacks to 0, 1: name part first, then extension, so report.doc precedes report.txt. Kind
// 0 has names in its slots, so the three reports tie and the later entry goes first: doc, txt, bak
// come out as bak, txt, doc. With reverse a tie keeps its stored order, a.1 before a.2. The value
// 4 means no key, yet slots above it left at 0 still compare names, which is why kind 4 alone
// gives x, y, z.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SortCases,
    ::testing::Values(
        SortCase{"size reversed: folders first ascending, files largest first", kSortBySize | kSortReverse,
                 {file("small", 1), folder("zeta"), file("big", 900), folder("Alpha"), file("mid", 50)},
                 {"Alpha", "zeta", "big", "mid", "small"}},
        SortCase{"same name part ordered by extension under kind 8", kSortByName,
                 {file("report.txt"), file("report.doc"), file("Report.a")},
                 {"Report.a", "report.doc", "report.txt"}},
        SortCase{"name only: equal name parts put the later entry first", 0,
                 {file("report.doc"), file("report.txt"), file("REPORT.bak")},
                 {"REPORT.bak", "report.txt", "report.doc"}},
        SortCase{"reversed equal keys keep stored order", kSortReverse,
                 {file("a.1"), file("a.2"), file("b")},
                 {"b", "a.1", "a.2"}},
        SortCase{"plain name mixes folders and files and ignores reverse", kSortPlainName | kSortReverse,
                 {file("b.txt"), folder("c"), folder("A"), file("a.txt")},
                 {"A", "a.txt", "b.txt", "c"}},
        SortCase{"folders are never reversed and keep their name order", kSortByTime | kSortReverse,
                 {folder("b"), file("old", 0, 10), folder("a"), file("new", 0, 20)},
                 {"a", "b", "new", "old"}},
        SortCase{"extension key: no extension sorts first, case ignored", kSortByExt,
                 {file("x.TXT"), file("y"), file(".profile"), file("w.doc")},
                 {".profile", "y", "w.doc", "x.TXT"}},
        SortCase{"time key with equal times falls to the name", kSortByTime,
                 {file("b", 0, 5), file("a", 0, 5), file("c", 0, 1)},
                 {"c", "a", "b"}},
        SortCase{"a later slot left at 0 compares names again", 4,
                 {file("y"), file("z"), file("x")},
                 {"x", "y", "z"}},
        SortCase{"no key in any slot: all equal, later entry first", 4 | 4 << 3 | 4 << 6 | 4 << 9,
                 {file("x"), file("y"), file("z")},
                 {"z", "y", "x"}}));

// A random listing with many ties (few names, sizes, times, both letter cases, non-ASCII).
std::vector<fixture::Item> randomItems(std::mt19937& random, int count)
{
    // Some stems differ only in case, others share a long start, such as abcdefgh and abcdefghé,
    // so a comparison has to look past the first characters.
    static const char* const stems[] = {"a", "A", "b", "report", "Report", "ä", "Ä", "z.z", ".hid", "é",
                                        "averylongname", "AveryLongNamf", "abcdefgh", "abcdefghé", "abcdefg"};
    static const char* const exts[] = {"", ".txt", ".TXT", ".doc", ".gz", ".", ".longextension", ".é"};
    std::vector<fixture::Item> items;
    for (int i = 0; i < count; ++i) {
        fixture::Item item;
        // 15 and 8 are the lengths of the two arrays and have to follow them. They allow 120
        // names, so a listing of more than 120 items must repeat some.
        item.name = std::string(stems[random() % 15]) + exts[random() % 8];
        item.size = random() % 4;
        item.time = random() % 3;
        item.folder = random() % 5 == 0;
        items.push_back(item);
    }
    return items;
}

TEST(Sorting, FastSortMatchesBinaryInsertionOnRandomListings)
{
    // The fixed seed gives the same listings in each run, so a reported round can be repeated.
    std::mt19937 random(20261220);
    // One kind for each of the first 12 rounds; later rounds draw 12 random bits, which fill four
    // slots of three, and set reverse about half of the time.
    const std::uint32_t kinds[] = {0, 8, 1, 66, 67, 4, 0x4000, 8 | kSortReverse, 66 | kSortReverse,
                                   67 | kSortReverse, 1 | kSortReverse, 0x4000 | kSortReverse};
    for (int round = 0; round < 600; ++round) {
        // Random packed kinds too, every key in every slot.
        const std::uint32_t kind =
            round < 12 ? kinds[round] : (random() & 0xFFFu) | (random() % 2 ? kSortReverse : 0u);
        const auto items = randomItems(random, 32 + static_cast<int>(random() % 200));
        TstateOfBrowser fast;
        TstateOfBrowser reference;
        fixture::makeState(fast, items);
        fixture::makeState(reference, items);
        SortRange(fast, 0, 0, fast.EntryCount, kind);
        SortRangeByInsertion(reference, 0, 0, reference.EntryCount, kind);
        // Order values are compared rather than names, since with repeated names only they show
        // which of two equal entries came first.
        ASSERT_EQ(std::vector<std::uint32_t>(fast.Order->begin(), fast.Order->begin() + fast.EntryCount),
                  std::vector<std::uint32_t>(reference.Order->begin(), reference.Order->begin() + reference.EntryCount))
            << "kind " << kind << " round " << round;
    }
}

TEST(Sorting, InsertsNewEntriesIntoASortedRangeOfALaterNode)
{
    TstateOfBrowser state;
    InitState(state, 2, 4, "*.*", 100);
    fixture::addNode(state, "/one", {file("q")});
    fixture::addNode(state, "/two", {file("c"), file("a"), file("b")});
    // c, a, b become a, b, c, held as the order values 2, 3, 1.
    SortNode(state, 2, kSortByName);
    // Two entries appended to node 2, then sorted in after the three already sorted.
    for (const char* name : {"aa", "0"}) {
        if (state.EntryCount >= state.EntryCapacity) GrowEntries(state, kEntryStepSingle);
        TFileEntry& e = state.entry(state.EntryCount);
        e = TFileEntry{};
        e.Attributes = os::kAttrArchive;
        e.Node = 2;
        e.NameOffset = state.Texts->Add(name);
        e.NameLength = static_cast<int>(std::string(name).size());
        // An extension offset at the end of the name stands for no extension.
        e.ExtOffset = e.NameOffset + static_cast<std::uint32_t>(e.NameLength);
        ++state.EntryCount;
        state.order(state.EntryCount - 1) = static_cast<std::uint32_t>(++state.node(2).EntryCount);
    }
    // 3 and 5 are positions within node 2: the first three are sorted already, and the two after
    // them are put into place.
    SortRange(state, state.node(2).FirstEntry, 3, 5, kSortByName);
    EXPECT_EQ(shownNames(state, 2), (Names{"0", "a", "aa", "b", "c"}));
    EXPECT_EQ(shownNames(state, 1), (Names{"q"}));
}

TEST(Sorting, HeaderClicksChooseKinds)
{
    struct Click {
        std::uint32_t current;
        int column;
        std::uint32_t expected;
    };
    // A click on the current column switches reverse on or off, and a click on another column
    // starts unreversed. The size column gives 66, which unpacks to 2, 0, 1: size, then name, then
    // extension. Column 4 falls back to the name kind 8.
    const Click clicks[] = {
        {0, 2, 66},            {66, 2, 66 | kSortReverse}, {66 | kSortReverse, 2, 66},
        {66, 0, 8},            {8, 0, 8 | kSortReverse},   {8, 1, 1},
        {1, 1, 1 | kSortReverse}, {8, 3, 67},              {67, 4, 8},
    };
    for (const Click& c : clicks) EXPECT_EQ(HeaderSortKind(c.current, c.column), c.expected) << c.current << "/" << c.column;
}

TEST(Sorting, SortAllSortsEveryNodeByTheStatesKind)
{
    TstateOfBrowser state;
    InitState(state, 2, 4, "*.*", 100);
    fixture::addNode(state, "/one", {file("b", 1), file("a", 2)});
    fixture::addNode(state, "/two", {file("d", 9), file("c", 3)});
    state.KindOfSort = kSortBySize | kSortReverse;
    SortAll(state);
    // Stored order would fail in the first node and name order in the second: sizes 1 and 2 give
    // a, b, and sizes 9 and 3 give d, c.
    EXPECT_EQ(shownNames(state, 1), (Names{"a", "b"}));
    EXPECT_EQ(shownNames(state, 2), (Names{"d", "c"}));
}

}  // namespace
}  // namespace vrx::panels
