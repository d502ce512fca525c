// Times the panel model's hot paths on made-up data:
//   list_bench sort [N]          N entries (default 100 000) sorted by each header kind
//   list_bench read FOLDER       a real folder read, sorted by name and its texts made
//   list_bench basket [FOLDER]   10 000 files from 1 000 folders sent to the Basket; with a
//                                folder made by list.sh also a Basket list of them loaded
// Prints one line per measurement: what, milliseconds (best of 5).

#include "panels/Basket.h"
#include "panels/CellText.h"
#include "panels/FolderListing.h"
#include "panels/BasketList.h"
#include "panels/Choosing.h"
#include "panels/MultiFolder.h"
#include "panels/Sorting.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

using namespace vrx::panels;

namespace {

double bestOf(int runs, const std::function<void()>& prepare, const std::function<void()>& work)
{
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// A folder listing like a real one: mixed-case names, shared stems, a few extensions, some folders.
void fillListing(TstateOfBrowser& state, const std::string& path, int count, std::mt19937& random)
{
    static const char* const exts[] = {".txt", ".c", ".h", ".JPG", ".tar.gz", ".md", "", ".log"};
    InitState(state, 1, count + 1, "*.*", count * 24);
    state.NodeCount = 1;
    TFolderNode& node = state.node(1);
    node.Flags = kNodeShown;
    node.Depth = 1;
    node.PathOffset = state.Texts->Add(path);
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s_%06u%s", (random() % 2) ? "File" : "report", static_cast<unsigned>(random() % 1000000),
                      exts[random() % 8]);
        TFileEntry& e = state.entry(i);
        e = TFileEntry{};
        e.Attributes = random() % 20 == 0 ? vrx::os::kAttrDirectory : vrx::os::kAttrArchive;
        e.Size = random() % 100000;
        e.WriteTime = 130000000000000000ULL + random() % 1000000000ULL;
        e.Node = 1;
        const std::string_view n(name);
        e.NameOffset = state.Texts->Add(n);
        e.NameLength = static_cast<int>(n.size());
        e.ExtOffset = ExtensionOffset(n, e.NameOffset, e.IsFolder());
        state.order(i) = static_cast<std::uint32_t>(i + 1);
        ++state.EntryCount;
        ++node.EntryCount;
    }
}

int sortBench(int count)
{
    std::mt19937 random(1);
    TstateOfBrowser state;
    fillListing(state, "/bench", count, random);
    const struct {
        const char* what;
        std::uint32_t kind;
    } kinds[] = {{"name only (0)", 0},   {"name (8)", kSortByName},  {"ext (1)", kSortByExt},     {"size (66)", kSortBySize},
                 {"date (67)", kSortByTime}, {"plain (0x4000)", kSortPlainName}, {"size reversed", kSortBySize | kSortReverse}};
    for (const auto& k : kinds) {
        const double ms = bestOf(5, [] {}, [&] { SortNode(state, 1, k.kind); });
        std::printf("sort %d entries by %-16s %8.2f ms\n", count, k.what, ms);
    }
    return 0;
}

// Reading a real folder, then sorting it and making every cell's text, each timed alone.
int readBench(const char* folder)
{
    TstateOfBrowser state;
    const double read = bestOf(
        5, [&] { InitState(state, 1, 300, "*.*", 10000); SetPath(state, folder); },
        [&] { ReadNode(state, 1, kListAllFolders, 0); });
    std::printf("read %d entries %8.2f ms\n", state.EntryCount, read);
    const double sort = bestOf(5, [] {}, [&] { SortNode(state, 1, kSortByName); });
    std::printf("sort them by name %8.2f ms\n", sort);
    std::string text;
    const CellContext context;
    const double cells = bestOf(5, [&] { text.clear(); }, [&] {
        for (int p = 1; p <= state.node(1).EntryCount; ++p)
            for (int kind = 0; kind <= 4; ++kind) AppendCellText(text, kind, 1, p, state, context);
    });
    std::printf("make the texts of columns 0-4 %8.2f ms (%zu bytes)\n", cells, text.size());
    return 0;
}

int basketBench(const char* folder)
{
    std::mt19937 random(2);
    std::vector<TstateOfBrowser> sources(1000);
    for (int f = 0; f < 1000; ++f) fillListing(sources[static_cast<std::size_t>(f)], "/bench/folder" + std::to_string(f), 10, random);
    TBasket basket;
    const double send = bestOf(
        5,
        [&] {
            basket.Clear();
            for (auto& s : sources) ChooseInNode(s, 1, true, kChooseSet);
        },
        [&] {
            for (auto& s : sources) SendChosenToBasket(s, basket.Master, 0);
            basket.Refresh();
        });
    std::printf("send 10000 entries of 1000 folders to the Basket (and refresh) %8.2f ms (%d entries, %d nodes)\n", send,
                basket.Master.EntryCount, basket.Master.NodeCount);
    if (folder != nullptr) {
        // The same shape on disk: a list of folder/fileN written by list.sh.
        const std::string list = std::string(folder) + "/basket.list";
        const double load = bestOf(3, [] {}, [&] { LoadBasketList(basket, list, 0); });
        std::printf("load a Basket list of %d files from %d folders %8.2f ms\n", basket.Master.EntryCount,
                    basket.Master.NodeCount, load);
        const double save = bestOf(3, [] {}, [&] { SaveBasketList(basket, std::string(folder) + "/basket.saved"); });
        std::printf("save it %8.2f ms\n", save);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "sort";
    if (what == "sort") return sortBench(argc > 2 ? std::atoi(argv[2]) : 100000);
    if (what == "basket") return basketBench(argc > 2 ? argv[2] : nullptr);
    if (what == "read" && argc > 2) return readBench(argv[2]);
    std::fprintf(stderr, "usage: list_bench sort [N] | basket [FOLDER]\n");
    return 2;
}
