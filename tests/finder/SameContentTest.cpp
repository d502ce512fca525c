#include "finder/SameContent.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace vrx::finder {
namespace {

TEST(SameContent, GroupsEqualBytesOnly)
{
    vrx::test::TempDir dir;
    const std::string big(200000, 'x');
    std::string bigTail = big;
    bigTail.back() = 'y';   // same size and same head: only the whole-file hash tells them apart
    const std::vector<std::pair<std::string, std::string>> files = {
        {"a.txt", "hello world"},   // 0
        {"b.txt", "hello there"},   // 1 same size as 0, other bytes
        {"c.dat", big},             // 2
        {"d.txt", "hello world"},   // 3 equal to 0
        {"e.txt", bigTail},         // 4
        {"f.bin", big},             // 5 equal to 2
        {"g.txt", "unique"},        // 6
        {"h.txt", "hello world"},   // 7 equal to 0 and 3
        {"i.txt", ""},              // 8
        {"j.txt", ""},              // 9 two empty files are equal
    };
    std::vector<SameContentCandidate> candidates;
    for (const auto& [name, content] : files) candidates.push_back({dir.write(name, content), content.size()});
    candidates.push_back({dir / "missing.txt", 11});   // 10 cannot be read
    // 11, 12: listed with a size they no longer have
    candidates.push_back({dir / "a.txt", 12});
    candidates.push_back({dir / "d.txt", 12});

    const auto groups = GroupSameContent(candidates);
    const std::vector<std::vector<std::uint32_t>> expected = {{0, 3, 7}, {2, 5}, {8, 9}};
    EXPECT_EQ(groups, expected);
}

TEST(SameContent, NamesOfOneFileAreNoDuplicatesOfEachOther)
{
    vrx::test::TempDir dir;
    const std::string only = dir.write("only.txt", "the one copy");
    const std::string copy = dir.write("copy.txt", "the one copy");
    const std::string lone = dir.write("lone.txt", "no copy at all");
    ASSERT_EQ(::link(only.c_str(), (dir / "hard.txt").c_str()), 0);
    ASSERT_EQ(::symlink("only.txt", (dir / "soft.txt").c_str()), 0);
    ASSERT_EQ(::link(lone.c_str(), (dir / "lone-hard.txt").c_str()), 0);
    ASSERT_EQ(::symlink("lone.txt", (dir / "lone-soft.txt").c_str()), 0);
    const std::vector<SameContentCandidate> candidates = {
        {dir / "hard.txt", 12},      // 0 the file under its second name comes first
        {only, 12},                  // 1 the same file
        {dir / "soft.txt", 12},      // 2 a link to it
        {copy, 12},                  // 3 a real second copy
        {lone, 14},                  // 4
        {dir / "lone-hard.txt", 14}, // 5 the same file as 4
        {dir / "lone-soft.txt", 14}, // 6 and a link to it: no group at all
    };
    const std::vector<std::vector<std::uint32_t>> expected = {{0, 3}};
    EXPECT_EQ(GroupSameContent(candidates), expected);
}

TEST(SameContent, HashDependsOnEveryByteAndTheSeed)
{
    std::string data(1000, 'a');
    const std::uint64_t base = ContentHash(data.data(), data.size(), 1);
    for (size_t at : {size_t{0}, size_t{15}, size_t{16}, size_t{999}}) {
        std::string changed = data;
        changed[at] = 'b';
        EXPECT_NE(ContentHash(changed.data(), changed.size(), 1), base) << at;
    }
    EXPECT_NE(ContentHash(data.data(), data.size(), 2), base);
    EXPECT_NE(ContentHash(data.data(), data.size() - 1, 1), base);
}

}  // namespace
}  // namespace vrx::finder
