// The buffered file output against the plain in-memory one: random appends (short and long)
// and rewinds, with a small buffer so that rewinds land before, inside and after it; and with
// an input file behind it, stretches of the input copied in the kernel (or, where that is
// refused, read back) and the output file opened only once the content leaves the input.

#include "engines/OutputSink.h"
#include "platform/Files.h"
#include "platform/SystemCalls.h"
#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <random>

namespace vrx {
namespace {

// Puts a file output and an in-memory output through the same random steps, comparing their
// positions after each step and the bytes at the end of each round. The first test hands the file
// output an open descriptor. The second, run once per SourceCase, hands it the input's descriptor
// and a function that opens the output on demand, and also tracks whether the content is still a
// prefix of the input. The file is read back only after finish(). The generators have fixed seeds,
// so the round number in a failure message leads back to the same steps.
TEST(FileOutput, SameContentAsTheInMemoryOutput)
{
    std::mt19937 rng(42);
    test::TempDir dir;
    for (int round = 0; round < 300; ++round) {
        const std::string path = dir / ("out" + std::to_string(round));
        os::FileHandle fd(os::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600));
        ASSERT_TRUE(fd);
        const size_t bufferSize = std::uniform_int_distribution<size_t>(1, 16)(rng);
        engines::TFileOutput file(fd.get(), bufferSize);
        engines::TStringOutput memory;
        for (int op = 0; op < 40; ++op) {
            // The bounds are inclusive, so a rewind may go to the very start or stay where it is.
            if (std::uniform_int_distribution<int>(0, 4)(rng) == 0 && memory.position() > 0) {
                const auto to = std::uniform_int_distribution<std::int64_t>(0, memory.position())(rng);
                ASSERT_TRUE(file.rewind(to));
                ASSERT_TRUE(memory.rewind(to));
            } else {
                // Lengths run from zero to three buffers, so one append may be empty, fit in the
                // buffer or overflow it more than once.
                const size_t n = std::uniform_int_distribution<size_t>(0, 3 * bufferSize)(rng);
                std::string bytes(n, '\0');
                for (char& c : bytes) c = static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(rng));
                ASSERT_TRUE(file.append(bytes.data(), n));
                ASSERT_TRUE(memory.append(bytes.data(), n));
            }
            ASSERT_EQ(file.position(), memory.position());
        }
        ASSERT_TRUE(file.finish());
        ASSERT_EQ(test::readFile(path), memory.text()) << "round " << round << " buffer " << bufferSize;
    }
}

// The name becomes the test's suffix; the flag makes every round of that run see its kernel copies
// fail with EXDEV.
struct SourceCase {
    const char* name;
    bool refuseKernelCopy;
};

class SourceBackedOutput : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SourceBackedOutput, SameContentAsTheInMemoryOutput)
{
    std::mt19937 rng(7);
    test::TempDir dir;
    std::string input(4096, '\0');
    for (char& c : input) c = static_cast<char>('A' + std::uniform_int_distribution<int>(0, 25)(rng));
    const std::string inputPath = dir.write("input", input);
    os::FileHandle source(os::open(inputPath.c_str(), O_RDONLY));
    ASSERT_TRUE(source);
    // One injector serves all rounds, so the call count checked at the end covers the whole run.
    test::FaultInjector faults;
    if (GetParam().refuseKernelCopy) faults.failCopyRange(EXDEV);
    for (int round = 0; round < 300; ++round) {
        const std::string path = dir / ("out" + std::to_string(round));
        int opens = 0;
        os::FileHandle fd;
        // The opener holds path, opens and fd by reference and lends out a descriptor that fd
        // owns. All of them are declared before the file output, so they outlive it. O_EXCL makes
        // a second open in the same round fail.
        const auto opener = [&] {
            ++opens;
            fd = os::FileHandle(os::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600));
            return fd.get();
        };
        const size_t bufferSize = std::uniform_int_distribution<size_t>(1, 16)(rng);
        // Input stretches below are up to three times this long, so their lengths fall on both
        // sides of it.
        const size_t kernelFrom = std::uniform_int_distribution<size_t>(1, 24)(rng);
        engines::TFileOutput file(source.get(), opener, bufferSize, kernelFrom);
        engines::TStringOutput memory;
        std::int64_t next = 0;   // where an input stretch that continues the last one starts
        // Goes from false to true once a round and stays there, even if a later rewind removes the
        // foreign bytes; from then on the check that the file is unopened is skipped.
        bool leftTheInput = false;
        for (int op = 0; op < 40; ++op) {
            const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
            // With nothing written yet there is nothing to rewind, so kind 0 then falls through to
            // the plain append.
            if (kind == 0 && memory.position() > 0) {
                const auto to = std::uniform_int_distribution<std::int64_t>(0, memory.position())(rng);
                ASSERT_TRUE(file.rewind(to));
                ASSERT_TRUE(memory.rewind(to));
                // While the output is a prefix of the input, output and input offsets are the same
                // number, so continuing from the rewind target keeps it a prefix.
                if (!leftTheInput) next = to;
            } else if (kind <= 2) {
                const size_t n = std::uniform_int_distribution<size_t>(1, 3 * bufferSize)(rng);
                // The input holds only capitals, so even one of these small letters makes the
                // content differ from it.
                const std::string bytes(n, static_cast<char>('a' + op % 26));
                ASSERT_TRUE(file.append(bytes.data(), n));
                ASSERT_TRUE(memory.append(bytes.data(), n));
                leftTheInput = true;
            } else {
                // Mostly the stretch that follows the last one, sometimes one elsewhere.
                const bool jump = std::uniform_int_distribution<int>(0, 3)(rng) == 0;
                const std::int64_t from = jump ? std::uniform_int_distribution<std::int64_t>(0, 4000)(rng) : next;
                // The stretch has to stay inside the 4096 input bytes. A start of at most 4000
                // leaves at least 96, more than the longest draw of 3 * 24 = 72.
                const size_t n = std::uniform_int_distribution<size_t>(
                    0, std::min<size_t>(3 * kernelFrom, input.size() - static_cast<size_t>(from)))(rng);
                ASSERT_TRUE(file.appendSource(input.data() + from, n, from));
                ASSERT_TRUE(memory.append(input.data() + from, n));
                // The position already includes this append, so n is taken off to get where it
                // began. With 60 after appending 10, a stretch from offset 50 continues the prefix
                // and one from 120 leaves it. An empty stretch changes nothing.
                if (n > 0 && from != memory.position() - static_cast<std::int64_t>(n)) leftTheInput = true;
                next = from + static_cast<std::int64_t>(n);
                // Starting again at 0 keeps the next start within the range that the length
                // calculation relies on.
                if (next > 4000) next = 0;
            }
            ASSERT_EQ(file.position(), memory.position());
            // Content that is still the input's own start needs no output file yet.
            if (!leftTheInput) {
                ASSERT_FALSE(file.opened()) << "round " << round;
            }
        }
        ASSERT_TRUE(file.finish());
        // A round can end with the content still a prefix of the input, so finish() has to open
        // the file if nothing did before.
        ASSERT_EQ(opens, 1);
        ASSERT_EQ(test::readFile(path), memory.text()) << "round " << round << " buffer " << bufferSize;
    }
    // Equal content alone would not show that the kernel copy was ever tried, so the run that
    // allows it also asks for at least one call.
    if (!GetParam().refuseKernelCopy) {
        EXPECT_GT(faults.copyRangeCalls(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(FileOutput, SourceBackedOutput,
                         ::testing::Values(SourceCase{"KernelCopy", false}, SourceCase{"KernelCopyRefused", true}),
                         [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vrx
