/*
 * Sets totals and finished amounts from a table and checks the overall percentage, both with bytes
 * counted and with entries alone.
 */
#include "fileops/OperationProgress.h"

#include <gtest/gtest.h>

using vrx::fileops::OperationProgress;

namespace {

struct ProgressCase {
    const char* name;
    // When false, the byte amounts have no say: 1 of 4 entries gives 25 although all bytes are
    // done.
    bool bytes;
    std::int64_t countToDo, countDone;
    std::uint64_t bytesToDo, bytesDone;
    // Rounded down: 50 MiB of 100 MiB plus 64 KiB is 52428800 of 104923136, or 49.97 %, hence 49.
    int expected;
};

// Reference: a byte run weighs every entry as 64 KiB besides its bytes.
const ProgressCase kCases[] = {
    {"half of many empty files", true, 1000, 500, 0, 0, 50},
    {"half of many tiny files", true, 1000, 500, 1000, 500, 50},
    {"one big file half copied", true, 1, 0, 100u << 20, 50u << 20, 49},
    {"nothing to do", true, 0, 0, 0, 0, 100},
    {"entries only", false, 4, 1, 1u << 30, 1u << 30, 25},
    {"all done", true, 3, 3, 10, 10, 100},
};

}  // namespace

TEST(OperationProgress, TheOverallBarCountsEntriesAsWellAsBytes)
{
    for (const ProgressCase& c : kCases) {
        OperationProgress progress;
        progress.setByteMode(c.bytes);
        progress.setToDo(c.countToDo, c.bytesToDo);
        progress.addCountDone(c.countDone);
        progress.addBytesDone(static_cast<std::int64_t>(c.bytesDone));
        EXPECT_EQ(progress.snapshot().overallPercent, c.expected) << c.name;
    }
}
