/*
 * Runs TChosenWalk against a fake host that offers a panel or the Basket, and checks which files
 * come out and what a reported result changes. BeginChosenFiles either refuses with a text id or
 * marks the state busy. NextChosenFile then yields one file at a time, ReportFileResult applies to
 * the file yielded last, and EndChosenFiles frees the state. In the Basket, new names, sizes and
 * removals reach both views when the walk ends.
 */
#include "panels/ChosenWalk.h"

#include "panels/Choosing.h"
#include "panels/FolderListing.h"
#include "panels/MultiFolder.h"
#include "panels/PanelFixtures.h"
#include "panels/PanelOptions.h"
#include "panels/Sorting.h"

#include <gtest/gtest.h>

namespace vrx::panels {
namespace {

using fixture::file;
using fixture::folder;
using fixture::shownNames;
using Names = std::vector<std::string>;

// The fields are public so that a test can set the panel, the side and the cursor before a walk
// asks for them. With active false the host answers with no panel at all.
class FakeHost : public ChosenWalkHost {
public:
    TstateOfBrowser* ActivePanelState() override { return active ? &panel : nullptr; }
    bool ActivePanelShowsBasket() override { return showsBasket; }
    std::uint32_t ActivePanelSide() override { return side; }
    bool ActivePanelInListMode() override { return true; }
    int CursorEntryIndex() override { return cursor; }
    TBasket& Basket() override { return basket; }

    TstateOfBrowser panel;
    TBasket basket;
    bool active = true;
    bool showsBasket = false;
    std::uint32_t side = kViewLeft;
    // An index for entry(), not a row or a position; -1 means that the cursor is on no entry.
    int cursor = -1;
};

// Reads to the end without reporting anything, so the choices are left as they were.
Names walk(TChosenWalk& w)
{
    Names names;
    TChosenFile f;
    while (w.NextChosenFile(kNextPlain, f)) names.push_back(f.path());
    return names;
}

class ChosenWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Storage indices are b.txt 0, sub 1, a.txt 2 and c.txt 3. The sort does not change them,
        // and the cursor values in the cases below depend on them.
        fixture::makeState(host.panel, {file("b.txt", 2), folder("sub"), file("a.txt", 1), file("c.txt", 3)}, "/work");
        SortNode(host.panel, 1, kSortByName);   // sub, a.txt, b.txt, c.txt
    }
    // Sets the state's own ChoiceBit directly, so on a Basket view it marks the choice of that
    // view alone. The counts are not updated, and an unknown name changes nothing.
    void choose(TstateOfBrowser& s, const char* name)
    {
        for (int i = 0; i < s.EntryCount; ++i)
            if (s.NameOf(s.entry(i)) == name) s.entry(i).StateFlags |= s.ChoiceBit();
    }
    int indexOf(const TstateOfBrowser& s, const char* name)
    {
        for (int i = 0; i < s.EntryCount; ++i)
            if (s.NameOf(s.entry(i)) == name) return i;
        return -1;
    }
    FakeHost host;
};

TEST_F(ChosenWalk, WalksChosenEntriesInDisplayOrderAndReportsToThePanel)
{
    // Chosen in the order c, a, yet the walk must give a.txt first because that is the display
    // order.
    choose(host.panel, "c.txt");
    choose(host.panel, "a.txt");
    host.panel.entry(indexOf(host.panel, "c.txt")).ResultStatus = kStatusFailed;
    TChosenWalk w(host);
    ASSERT_TRUE(w.BeginChosenFiles(kCheckNothing).ok);
    EXPECT_TRUE(host.panel.Busy);
    EXPECT_EQ(w.SourceFolder(), "/work");
    EXPECT_EQ(host.panel.entry(indexOf(host.panel, "c.txt")).ResultStatus, 0u);   // cleared for the run
    TChosenFile f;
    ASSERT_TRUE(w.NextChosenFile(kNextCopy, f));
    EXPECT_EQ(f.path(), "/work/a.txt");
    EXPECT_EQ(f.attributes, os::kAttrArchive);
    TFileResult renamed;
    renamed.flags = kResultUnchoose | kResultNewName | kResultRemove | kStatusSuccessful;
    renamed.newName = "other.txt";
    w.ReportFileResult(renamed);
    // A panel's own state takes only the choice and the status; the panel is re-read later.
    const TFileEntry& a = host.panel.entry(indexOf(host.panel, "a.txt"));
    EXPECT_EQ(a.StateFlags & kEntryChosen, 0u);
    EXPECT_EQ(a.ResultStatus, kStatusSuccessful);
    EXPECT_EQ(a.StateFlags & kEntryRemove, 0u);
    ASSERT_TRUE(w.NextChosenFile(kNextCopy, f));
    EXPECT_EQ(f.name, "c.txt");
    EXPECT_EQ(w.CurrentNode(), 1);
    // The position counts the whole node as displayed, not just the chosen entries: sub 1, a.txt
    // 2, b.txt 3, c.txt 4.
    EXPECT_EQ(w.CurrentPosition(), 4);
    EXPECT_FALSE(w.NextChosenFile(kNextCopy, f));
    EXPECT_FALSE(w.NextChosenFile(kNextCopy, f));   // stays at the end
    // Nodes count from 1, so 0 says that no file is current any more.
    EXPECT_EQ(w.CurrentNode(), 0);
    // Rewound, the unchosen entry is no longer walked.
    w.RewindChosenFiles();
    EXPECT_EQ(walk(w), (Names{"/work/c.txt"}));
    w.EndChosenFiles();
    EXPECT_FALSE(host.panel.Busy);
    // kResultRemove was reported for a.txt, yet the panel still has its four entries after the
    // end.
    EXPECT_EQ(host.panel.EntryCount, 4);
}

TEST_F(ChosenWalk, ChecksAndTheCursorEntry)
{
    struct Case {
        const char* what;
        std::vector<const char*> chosen;
        int cursorOn;   // an entry name index into the panel, -1 parent row
        std::uint32_t flags;
        int refusal;    // 0: accepted
        Names walked;
    };
    // Cursor 2 is a.txt and cursor 0 is b.txt. The cursor entry is taken only if nothing is chosen
    // and a check asks for it, and it must then pass that check: b.txt is refused where a folder
    // is needed. One chosen folder is enough for kCheckFoldersNeeded, and the files chosen beside
    // it are walked too.
    const Case cases[] = {
        {"nothing chosen: the cursor file alone", {}, 2, kCheckSomethingChosen, 0, {"/work/a.txt"}},
        {"nothing chosen on the parent row", {}, -1, kCheckSomethingChosen, kTextNothingChosen, {}},
        {"checks skipped: nothing to walk", {}, 2, kCheckNothing, 0, {}},
        {"files needed, only a folder", {"sub"}, -1, kCheckFilesNeeded, kTextChooseFiles, {}},
        {"folders needed, only files", {"b.txt"}, -1, kCheckFoldersNeeded, kTextChooseFolders, {}},
        {"folders needed, the cursor file", {}, 0, kCheckFoldersNeeded, kTextChooseFolders, {}},
        {"folders needed and given", {"sub", "b.txt"}, -1, kCheckFoldersNeeded, 0, {"/work/sub", "/work/b.txt"}},
    };
    for (const Case& c : cases) {
        // Rebuilds the listing for each case. The flags are zeroed next, so no choice carries over
        // from the case before.
        SetUp();
        for (int i = 0; i < host.panel.EntryCount; ++i) host.panel.entry(i).StateFlags = 0;
        for (const char* name : c.chosen) choose(host.panel, name);
        host.cursor = c.cursorOn;
        TChosenWalk w(host);
        const BeginResult begun = w.BeginChosenFiles(c.flags);
        EXPECT_EQ(begun.ok, c.refusal == 0) << c.what;
        EXPECT_EQ(begun.refusalTextId, c.refusal) << c.what;
        if (begun.ok) {
            EXPECT_EQ(walk(w), c.walked) << c.what;
            w.EndChosenFiles();
        } else {
            // A refusal undoes the implicit choice and leaves the panel free.
            CountTotals(host.panel);
            // Counted afresh from the bits. With the cursor on b.txt and nothing chosen the result
            // must be 0 again, although the start had chosen b.txt for its check.
            EXPECT_EQ(host.panel.ChosenCount, static_cast<int>(c.chosen.size())) << c.what;
            EXPECT_FALSE(host.panel.Busy) << c.what;
        }
    }
    // Without an active panel the start fails even when no check is asked for.
    host.active = false;
    TChosenWalk w(host);
    EXPECT_EQ(w.BeginChosenFiles(kCheckNothing).ok, false);
}

TEST_F(ChosenWalk, ACancelledRunUndoesTheImplicitChoice)
{
    host.cursor = indexOf(host.panel, "b.txt");
    TChosenWalk w(host);
    ASSERT_TRUE(w.BeginChosenFiles(kCheckSomethingChosen).ok);
    EXPECT_TRUE(w.ChoseCursorEntry());
    // Called while the walk is still open. The test does not recount, so the walk itself must
    // leave ChosenCount right.
    w.UndoImplicitChoice();
    w.EndChosenFiles();
    EXPECT_EQ(host.panel.ChosenCount, 0);
}

// Fills the Basket with /z first and /y second, and with names in falling order inside each. The
// order of adding, the order of paths and the order of names therefore all differ, and a test can
// tell which one a walk follows.
class BasketWalk : public ChosenWalk {
protected:
    void SetUp() override
    {
        ChosenWalk::SetUp();
        for (const auto& [path, names] : std::vector<std::pair<std::string, Names>>{
                 {"/z", {"b", "a"}}, {"/y", {"d", "c"}}}) {
            // This state is gone at the end of the turn, so the Basket must hold its own copies of
            // what it was sent.
            TstateOfBrowser source;
            std::vector<fixture::Item> items;
            for (const auto& n : names) items.push_back(file(n, 1));
            fixture::makeState(source, items, path);
            // Sending takes the chosen entries, so all of them are chosen first.
            ChooseInNode(source, 1, true, kChooseSet);
            SendChosenToBasket(source, host.basket.Master, 0);
        }
        // Left shows b before a. A walk that followed the view would give another order than the
        // one expected below.
        host.basket.Left.KindOfSort = kSortByName | kSortReverse;
        // The entries went into Master alone. The views are rebuilt from it before a test can
        // choose anything in Left or Right.
        host.basket.RebuildViews();
        host.showsBasket = true;
    }
};

TEST_F(BasketWalk, ReadsTheActiveViewsChoicesInFolderAndNameOrder)
{
    // Left and right views choose differently.
    for (const char* name : {"a", "b", "d"}) choose(host.basket.Left, name);
    choose(host.basket.Right, "c");
    TChosenWalk w(host);
    ASSERT_TRUE(w.BeginChosenFiles(kCheckNothing).ok);
    EXPECT_TRUE(w.SourceIsBasket());
    // The files come from several folders, so there is no common one to name. Each file's path()
    // carries its own folder.
    EXPECT_EQ(w.SourceFolder(), "");
    // Node-number order (folders as added), name order inside: whatever the view's sort.
    EXPECT_EQ(walk(w), (Names{"/z/a", "/z/b", "/y/d"}));
    w.EndChosenFiles();

    // The side selects the view whose bit is read. The three choices in Left are still set but no
    // longer count.
    host.side = kViewRight;
    TChosenWalk right(host);
    ASSERT_TRUE(right.BeginChosenFiles(kCheckNothing).ok);
    EXPECT_EQ(walk(right), (Names{"/y/c"}));
    right.EndChosenFiles();
}

TEST_F(BasketWalk, RenamesShowInBothViewsAndRemovalsDropEmptyFolders)
{
    // The walk gives /z/a, /y/c and /y/d, so the reports below land on them in that order. b is
    // not chosen and stays untouched.
    for (const char* name : {"a", "c", "d"}) choose(host.basket.Left, name);
    TChosenWalk w(host);
    ASSERT_TRUE(w.BeginChosenFiles(kCheckNothing).ok);
    TChosenFile f;
    ASSERT_TRUE(w.NextChosenFile(kNextCopy, f));   // /z/a
    TFileResult renamed;
    renamed.flags = kResultNewName | kResultNewSize | kStatusSuccessful;
    renamed.newName = "zz.txt";
    renamed.newSize = 77;
    w.ReportFileResult(renamed);
    // One result serves both removals, since it names no file: it applies to whatever
    // NextChosenFile gave last.
    TFileResult removed;
    removed.flags = kResultRemove | kStatusSuccessful;
    ASSERT_TRUE(w.NextChosenFile(kNextCopy, f));   // /y/c
    w.ReportFileResult(removed);
    ASSERT_TRUE(w.NextChosenFile(kNextCopy, f));   // /y/d
    w.ReportFileResult(removed);
    w.EndChosenFiles();
    EXPECT_FALSE(host.basket.Master.Busy);
    // c and d were all that /y held, so its node went with them and one of two nodes is left.
    EXPECT_EQ(host.basket.Master.NodeCount, 1);
    EXPECT_EQ(shownNames(host.basket.Master), (Names{"b", "zz.txt"}));
    // Left keeps its reverse sort through the change, so zz.txt comes first here and last in the
    // other two.
    EXPECT_EQ(shownNames(host.basket.Left), (Names{"zz.txt", "b"}));
    EXPECT_EQ(shownNames(host.basket.Right), (Names{"b", "zz.txt"}));
    // Position 2 in Right is the renamed file. It had no extension as a, so txt shows that the
    // split was worked out again from the new name.
    const TFileEntry& renamedEntry = host.basket.Right.entry(host.basket.Right.EntryAt(1, 2));
    EXPECT_EQ(renamedEntry.Size, 77u);
    EXPECT_EQ(ExtPart(host.basket.Right, renamedEntry), "txt");
    // Of three choices two were removed with their files. The renamed file keeps its own, because
    // its report lacked kResultUnchoose.
    EXPECT_EQ(host.basket.Left.ChosenCount, 1);
}

TEST_F(BasketWalk, WorksAsTheWorkersChosenFileSource)
{
    choose(host.basket.Left, "c");
    TChosenWalk w(host);
    ASSERT_TRUE(w.BeginChosenFiles(kCheckNothing).ok);
    // Through the base class, next, report and rewind must behave as the walk's own methods do.
    ChosenFileSource& source = w;
    TChosenFile f;
    ASSERT_TRUE(source.next(f));
    EXPECT_EQ(f.path(), "/y/c");
    TFileResult done;
    // The unchoosing takes effect at once, so after the rewind there is nothing left to give.
    done.flags = kResultUnchoose | kStatusUnchanged;
    source.report(done);
    source.rewind();
    EXPECT_FALSE(source.next(f));
}

}  // namespace
}  // namespace vrx::panels
