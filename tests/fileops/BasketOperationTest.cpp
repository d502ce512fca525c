/*
 * Runs the send-to-basket and remove-from-basket operations on files in a temporary folder and
 * checks the lists and result flags they leave behind. Sending works through a PanelBasketCopy,
 * yet the checks read the Master of the basket it was built from, so they also cover the step that
 * carries the working copy back. The removing request names no basket, so its outcome shows in the
 * result flags and in the files still being on disk.
 */
#include "OperationTestSupport.h"

#include "fileops/PanelBasketCopy.h"
#include "panels/MultiFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vrx::fileops {
namespace {

namespace fs = std::filesystem;
using test::runOperation;
using vrx::test::TempDir;

// Returns the entry names in node order, with positions running from 1 to EntryCount. A folder
// without a node gives an empty list, just like a node without entries, so an empty result does
// not tell the two apart.
std::vector<std::string> namesIn(const panels::TstateOfBrowser& state, const std::string& folder)
{
    std::vector<std::string> names;
    const int node = panels::FindNode(folder, state);
    if (node <= 0) return names;
    for (int p = 1; p <= state.node(node).EntryCount; ++p) names.push_back(panels::EntryName(state, node, p));
    return names;
}

TEST(BasketOperations, SendingFillsTheWorkingCopyAndReplacesTheMaster)
{
    TempDir dir;
    const std::string file = dir.write("docs/b.txt", "b");
    dir.write("docs/a.txt", "a");
    dir.write("tree/z.txt", "z");
    dir.write("tree/y.txt", "y");
    dir.write("tree/.hidden", "h");
    dir.write("tree/sub/x.txt", "x");
    panels::TBasket basket;
    // The folder's node held an old entry: it is refilled with what is there now.
    const int stale = panels::FindOrAddNode(dir / "tree", basket.Master);
    panels::AddFileByPath(dir / "tree", "sub", stale, basket.Master, 0);

    PanelBasketCopy working(basket, 0);
    FileOperationRequest request;
    request.kind = OperationKind::SendToBasket;
    request.basket = &working;
    // One file and one folder are chosen. The file brings only itself, so a.txt beside it stays
    // out, while the folder brings its visible files and a separate node for sub.
    const auto record = runOperation(request, {file, dir / "tree"});
    EXPECT_TRUE(record.questions.empty());
    EXPECT_EQ(record.results.at(0).flags, kResultUnchoose);
    EXPECT_EQ(record.progress.overallPercent, 100);
    EXPECT_EQ(namesIn(basket.Master, dir / "docs"), std::vector<std::string>{"b.txt"});
    EXPECT_EQ(namesIn(basket.Master, dir / "tree"), (std::vector<std::string>{"y.txt", "z.txt"}));
    EXPECT_EQ(namesIn(basket.Master, dir / "tree/sub"), std::vector<std::string>{"x.txt"});
}

TEST(BasketOperations, RemovingFromTheBasketTouchesNoFile)
{
    TempDir dir;
    const std::vector<std::string> chosen = {dir.write("a.txt", "a"), dir.write("folder/b.txt", "b")};
    FileOperationRequest request;
    request.kind = OperationKind::RemoveFromBasket;
    const auto record = runOperation(request, {chosen[0], dir / "folder"});
    ASSERT_EQ(record.results.size(), 2u);
    for (const TFileResult& result : record.results) EXPECT_EQ(result.flags, kResultUnchoose | kResultRemove);
    EXPECT_TRUE(fs::exists(chosen[0]));
    EXPECT_TRUE(fs::exists(chosen[1]));
    EXPECT_EQ(record.progress.overallPercent, 100);
}

}  // namespace
}  // namespace vrx::fileops
