// Times of the office suite bridge: the suite's start-up once per run, and the per-document
// time of a replace in .odt and .doc files with a warm suite.
#include "OfficeFixtures.h"

#include "engines/ResultCodes.h"
#include "lobridge/OOWriterReplacer.h"
#include "lobridge/SuiteWordReplacer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>

using namespace vrx;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The list comes by value, so sorting it leaves the caller's order alone. It must not be empty,
// because the mean divides by its size and front and back are read. The median is the element at
// size / 2: the middle one of 3 times, and the eleventh smallest of 20.
void report(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
    std::printf("%-28s n=%-3zu median %8.1f ms  mean %8.1f ms  min %8.1f ms  max %8.1f ms\n", what, times.size(),
                times[times.size() / 2], mean, times.front(), times.back());
}

template <typename Engine>
std::vector<double> replaceRuns(const std::string& fixture, const std::string& folder, int runs, Engine& engine)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        // Each run works on its own copy, work0, work1 and so on with the fixture's extension,
        // since a file already replaced would have no find text left. Copying happens before the
        // clock starts and is not timed.
        const std::string path = test::CopyFixture(fixture, folder, "work" + std::to_string(i) +
                                                                        std::filesystem::path(fixture).extension().string());
        const auto begin = Clock::now();
        const int result = engine.ProcessFile(path);
        times.push_back(ms(Clock::now() - begin));
        // One failed replace ends the whole program, so the figures never mix in the time of a
        // failure.
        if (result != engines::kResultSuccessful) {
            std::fprintf(stderr, "replace in %s gave %d (stage %d)\n", path.c_str(), result, engine.Stage);
            std::exit(1);
        }
    }
    return times;
}

}  // namespace

int main(int argc, char** argv)
{
    // Text that is not a number, zero and negative values all become 1 run, which keeps the lists
    // given to report from being empty.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    if (!test::SuiteInstalled()) {
        std::fprintf(stderr, "the office suite is not installed (or this build has no bridge)\n");
        return 2;
    }
    test::TempDir dir;
    const std::string text = dir.write("src/text.fodt", test::FlatText(test::AlphaText()));
    const auto odt = test::ConvertFiles({text}, "odt");
    const auto doc = test::ConvertFiles({text}, "doc");
    if (odt.empty() || doc.empty()) return 1;

    std::vector<double> starts;
    // A new suite object in each round gives Ensure a start-up of its own to measure, and the
    // object is gone before the next round begins. The count is divided by 1000 for report, so
    // 2500000 is printed as 2500.0 ms.
    for (int i = 0; i < 3; ++i) {
        lobridge::OfficeSuite suite;
        if (!suite.Ensure()) return 1;
        starts.push_back(static_cast<double>(suite.LastStartTime().count()) / 1000.0);
    }
    report("suite start-up (cold run)", starts);

    // Both engines share this suite, so its start-up is not paid again for the second one. They
    // also get the address of the same request, which therefore stays in scope until the last run.
    const auto suite = std::make_shared<lobridge::OfficeSuite>();
    engines::TReplaceRequest request;
    request.CaseSensitive = true;
    request.Find = "Alpha";
    request.Replace = "Omega";
    lobridge::TOOWriterReplacer writer(nullptr, 1, &request, nullptr, suite);
    writer.CreateBackup = false;
    lobridge::TSuiteWordReplacer word(nullptr, 1, &request, nullptr, suite);
    word.CreateBackup = false;
    // The times returned here are dropped, which keeps the slower first documents out of both
    // reports.
    replaceRuns(odt[0], dir / "warmup", 2, writer);   // the first documents load the filters
    replaceRuns(doc[0], dir / "warmup", 2, word);
    report(".odt replace (warm suite)", replaceRuns(odt[0], dir / "odt", runs, writer));
    report(".doc replace (warm suite)", replaceRuns(doc[0], dir / "doc", runs, word));
    return 0;
}
