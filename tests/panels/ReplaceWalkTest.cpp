// The replace worker fed by the chosen-file walk over the Basket, as the program runs it.

#include "jobs/ReplaceJob.h"
#include "jobs/Replacer.h"
#include "jobs/ResultsHost.h"
#include "panels/ChosenWalk.h"
#include "panels/Choosing.h"
#include "panels/FolderListing.h"
#include "panels/MultiFolder.h"
#include "results/ResultsModel.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vrx::panels {
namespace {

// Stands in for the window: it tells the walk that the right panel is active and shows the Basket.
// panel is handed out but left in its default state, since this test puts its files into basket.
class BasketOnTheRight : public ChosenWalkHost {
public:
    TstateOfBrowser* ActivePanelState() override { return &panel; }
    bool ActivePanelShowsBasket() override { return true; }
    std::uint32_t ActivePanelSide() override { return kViewRight; }
    bool ActivePanelInListMode() override { return false; }
    int CursorEntryIndex() override { return -1; }
    TBasket& Basket() override { return basket; }
    TstateOfBrowser panel;
    TBasket basket;
};

TEST(ReplaceWalk, TheWorkerWalksTheBasketAndReportsIntoIt)
{
    vrx::test::TempDir dir;
    const std::string a = dir.write("one/a.txt", "a cat");
    const std::string b = dir.write("two/b.txt", "no dog");
    const std::string gone = dir.write("two/gone.txt", "cat");
    const std::string skipped = dir.write("two/skipped.txt", "cat");
    BasketOnTheRight host;
    for (const std::string& path : {a, b, gone, skipped}) {
        const std::string folder = os::parentFolder(path);
        ASSERT_TRUE(AddFileByPath(folder, os::baseName(path), FindOrAddNode(folder, host.basket.Master), host.basket.Master, 0));
    }
    // Left and Right are marked only after Refresh, since the files were added to Master alone.
    host.basket.Refresh();
    ChooseInNode(host.basket.Right, 0, true, kChooseSet);
    for (int n = 1; n <= host.basket.Right.NodeCount; ++n) ChooseInNode(host.basket.Right, n, true, kChooseSet);
    // Chosen in the left view only: the right panel's run leaves it alone.
    host.basket.Right.entry(host.basket.Right.EntryAt(2, 3)).StateFlags &= ~kEntryChosen;
    host.basket.Left.entry(host.basket.Left.EntryAt(2, 3)).StateFlags |= kEntryChosenLeft;
    // Deleted only after it was added and chosen, so the walk meets an entry whose file no longer
    // exists.
    std::filesystem::remove(gone);

    TChosenWalk walk(host);
    ASSERT_TRUE(walk.BeginChosenFiles(1).ok);
    results::TResultsModel model;
    model.SetResultsMode(results::kReplaceRun);
    jobs::TResultsHost results(walk, model);
    jobs::TReplaceInput input;
    input.Find = "cat";
    input.Replace = "lion";
    input.CreateBackup = false;
    jobs::TReplacer worker(results, jobs::PrepareReplaceJob(input));
    worker.Start();   // next and report come from the worker's thread
    worker.Wait();
    // The walk may end only after Wait, because until then the worker's thread can still ask it
    // for files.
    walk.EndChosenFiles();

    EXPECT_EQ(vrx::test::readFile(a), "a lion");
    EXPECT_EQ(vrx::test::readFile(skipped), "cat");
    const TstateOfBrowser& basket = host.basket.Master;
    ASSERT_EQ(basket.EntryCount, 3);   // the vanished file left the Basket
    auto entryNamed = [&](const char* name) -> const TFileEntry& {
        for (int i = 0; i < basket.EntryCount; ++i)
            if (basket.NameOf(basket.entry(i)) == name) return basket.entry(i);
        ADD_FAILURE() << name;
        // The count of 3 was asserted above, so entry 0 exists as a return value after a failed
        // search.
        return basket.entry(0);
    };
    EXPECT_EQ(entryNamed("a.txt").ResultStatus, kStatusSuccessful);
    // "a cat" has 5 bytes and "a lion" 6, so the entry was updated after the file was rewritten.
    EXPECT_EQ(entryNamed("a.txt").Size, 6u);
    EXPECT_EQ(entryNamed("a.txt").StateFlags & kEntryChosen, 0u);
    EXPECT_EQ(entryNamed("skipped.txt").ResultStatus, 0u);
    // The mark of the left view outlives a run over the right one.
    EXPECT_NE(entryNamed("skipped.txt").StateFlags & kEntryChosenLeft, 0u);
    EXPECT_FALSE(basket.Busy);
}

}  // namespace
}  // namespace vrx::panels
