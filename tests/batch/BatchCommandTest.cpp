// vrx batch from the outside: lines, JSON, table errors and exit status.

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vrx::test {
namespace {

using Result = ProgramRun;

Result runBatch(std::vector<std::string> args)
{
    args.insert(args.begin(), {std::string(VRX_BINARY_DIR) + "/bin/vrx", "batch"});
    // Merged puts the error output into r.out too, which is where the tests below look for
    // messages.
    return runProgram(std::move(args), {"LC_ALL=C.UTF-8"}, ErrorOutput::Merged);
}

TEST(BatchCommand, RunsATableOverFiles)
{
    TempDir dir;
    const std::string table = dir.write("t.rtbl", "cat=dog\r\n+Word=#U#new \r\n");
    const std::string a = dir.write("a.txt", "cat Word word");
    const std::string b = dir.write("b.txt", "nothing");
    Result r = runBatch({"--table", table, a, b});
    EXPECT_EQ(r.status, 0);
    // "cat" becomes "dog", and the case-sensitive row puts "new " before "Word" but passes over
    // "word", so 13 bytes become 17 with 2 replacements. The untouched file adds 7 to both totals:
    // 20 and 24.
    EXPECT_EQ(r.out, "successful\t2\t13\t17\t" + a + "\nunchanged\t0\t7\t7\t" + b +
                         "\ntotals: 2 files, 1 successful, 1 unchanged, 0 failed, 2 replacements, 20 -> 24 bytes\n");
    EXPECT_EQ(readFile(a), "dog new Word word");
    r = runBatch({"--json", "--table", table, dir / "gone.txt"});
    // A file that is not found gives 1, which keeps it apart from the 2 for a table that cannot be
    // used.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"status\":\"not found\""), std::string::npos) << r.out;
}

TEST(BatchCommand, TableErrorsExitWithTwo)
{
    TempDir dir;
    const std::string file = dir.write("f.txt", "x");
    // Row numbers in the messages count from 1, so the tab after "g" is reported for row 7.
    // missing.rtbl is only a path and is never written.
    const struct {
        std::string table;
        std::string message;
    } cases[] = {
        {dir.write("tab.rtbl", "a=1\r\nb=2\r\nc=3\r\nd=4\r\ne=5\r\nf=6\r\ng\t=7"),
         "Data in the 7 row is incorrect. Please check it"},
        {dir.write("find.rtbl", "ok=1\r\n#300#=2"),
         "row 2: The Find string contains a Pattern Match expression which is not valid."},
        {dir.write("replace.rtbl", "a=#Q#"),
         "row 1: The Replace With string contains a Pattern Match expression which is not valid."},
        {dir / "missing.rtbl", "Can't open table file"},
        {dir.write("sheet.xlsx", "PK"), "Can't open excel spreadsheet"},
    };
    for (const auto& c : cases) {
        const Result r = runBatch({"--table", c.table, file});
        EXPECT_EQ(r.status, 2) << c.table;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
    // None of the five runs may have changed the file.
    EXPECT_EQ(readFile(file), "x");
}

}  // namespace
}  // namespace vrx::test
