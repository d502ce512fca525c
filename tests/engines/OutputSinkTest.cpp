// The buffered file output against the plain in-memory one: random appends (short and long)
// and rewinds, with a small buffer so that rewinds land before, inside and after it.

#include "engines/OutputSink.h"
#include "platform/Files.h"
#include "platform/SystemCalls.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <random>

namespace vrx {
namespace {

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
            if (std::uniform_int_distribution<int>(0, 4)(rng) == 0 && memory.position() > 0) {
                const auto to = std::uniform_int_distribution<std::int64_t>(0, memory.position())(rng);
                ASSERT_TRUE(file.rewind(to));
                ASSERT_TRUE(memory.rewind(to));
            } else {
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

}  // namespace
}  // namespace vrx
