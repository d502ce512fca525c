// The batch replace worker: file macros, skipped folders, panel flags, sizes.
#include "BatchTestSupport.h"

#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include "jobs/BatchReplacer.h"
#include "jobs/FileMacros.h"
#include "jobs/Replacer.h"
#include "engines/ResultCodes.h"
#include "tables/TableCompiler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace vrx::test {
namespace {

namespace fs = std::filesystem;

// One row of what the worker told the host about a file, gathered from both of its callbacks so
// that a test can compare them after the run.
struct Outcome {
    int status;
    std::int64_t count;
    std::int64_t before;
    std::int64_t after;
    std::uint32_t flags;
    std::string reason;
};

// Feeds the worker a fixed list of paths and keeps what it reports. The flags arrive in
// OnFileStatus and the rest in OnFileResult, so an outcome is right only if the status call for a
// file comes before its result call; flags_ is not cleared in between.
class RecordingHost : public batch::TBatchReplacerHost {
public:
    explicit RecordingHost(std::vector<std::string> paths) : paths_(std::move(paths)) {}
    bool OnGetNextFile(TChosenFile& item) override
    {
        // Returning false is how the worker learns that the list has ended; item is left untouched
        // then.
        if (next_ >= paths_.size()) return false;
        const fs::path p(paths_[next_++]);
        item.folder = p.parent_path().string();
        item.name = p.filename().string();
        return true;
    }
    void OnFileStatus(const TFileResult& report) override { flags_ = report.flags; }
    void OnFileResult(const jobs::TFileReport& r) override
    {
        outcomes.push_back({r.Status, r.Count, r.SizeBefore, r.SizeAfter, flags_, r.Reason.Describe()});
    }
    std::vector<Outcome> outcomes;

private:
    std::vector<std::string> paths_;
    std::size_t next_ = 0;
    std::uint32_t flags_ = 0;
};

// Every row is added with false for case, so "name" also finds "NAME" in the tests below.
tables::TReplacementTable tableOf(std::vector<std::pair<std::string, std::string>> rows)
{
    tables::TReplacementTable table;
    for (auto& [find, replace] : rows) table.addRow(false, find, replace);
    return table;
}

batch::TBatchBlock compiled(const tables::TReplacementTable& table)
{
    auto result = tables::CompileTable(table);
    // A non-fatal check: a table that does not compile marks the test as failed, and the empty
    // block returned below keeps the caller from dereferencing an empty optional.
    EXPECT_TRUE(result.block);
    return result.block ? *result.block : batch::TBatchBlock{};
}

TEST(BatchWorker, FillsInFileMacrosPerFile)
{
    TempDir dir;
    const std::string doc = dir.write("a/x.text", "NAME");
    const std::string hashed = dir.write("a#b.txt", "NAME");
    // A folder in the middle of the list, so that a counter that also went up for folders would
    // give the third file 3 instead of 2.
    fs::create_directories(dir / "folder");
    const std::string third = dir.write("c.txt", "NAME");
    // The macro names are in mixed case on purpose. For "a/x.text" #FN# gives "x", #FE# gives
    // "text", #c# counts from 0 and #fp# ends with its own "/".
    const auto table = tableOf({{"name", "backup of #FN#.#FE# (#c#) in #fp#"}});
    RecordingHost host({doc, hashed, dir / "folder", third});
    batch::TBatchReplacer worker(host, table, compiled(table), false);
    // Three files are processed, so the 2 is not their number but the final state of the run, the
    // value another test compares with jobs::kFinalCompleted.
    EXPECT_EQ(worker.Run(), 2);
    EXPECT_TRUE(worker.HasMacros());
    EXPECT_EQ(readFile(doc), "backup of x.text (0) in " + dir.path() + "/a/");
    // The "#" inside the file name must come out as text and not open a code when the filled-in
    // table is compiled.
    EXPECT_EQ(readFile(hashed), "backup of a#b.txt (1) in " + dir.path() + "/");
    EXPECT_EQ(readFile(third), "backup of c.txt (2) in " + dir.path() + "/");   // the folder is not counted
    ASSERT_EQ(host.outcomes.size(), 3u);                                         // nor reported
}

TEST(BatchWorker, AFileWhoseTableDoesNotCompileFailsWithTheReason)
{
    // Filled in, the table does not compile: each file fails with the reason and keeps its
    // content; the block the run began with (or an earlier file's) is never used instead.
    TempDir dir;
    const std::string first = dir.write("one.txt", "name");
    const std::string second = dir.write("two.txt", "name");
    // With #C# filled in, row 2 becomes "0#x1" for the first file and "1#x1" for the second, which
    // leaves a code without its closing "#".
    const auto table = tableOf({{"name", "#FN#"}, {"two", "#C##x1"}});
    // This block is valid and would turn "name" into "changed", so falling back to it would show
    // in the file contents checked at the end.
    const batch::TBatchBlock block = {{false, "name", "changed", batch::ReplaceKind::Replace}};
    RecordingHost host({first, second});
    batch::TBatchReplacer worker(host, table, block, false);
    worker.Run();
    ASSERT_EQ(host.outcomes.size(), 2u);
    for (const Outcome& o : host.outcomes) {
        EXPECT_EQ(o.status, engines::kResultFailed);
        EXPECT_NE(o.reason.find("row 2"), std::string::npos) << o.reason;
    }
    EXPECT_EQ(readFile(first), "name");
    EXPECT_EQ(readFile(second), "name");
}

TEST(BatchWorker, TableWithoutMacrosIsUsedAsCompiled)
{
    TempDir dir;
    const auto table = tableOf({{"a", "#FX#"}});   // not a macro (and not valid): no expansion
    // Written by hand because compiled() would fail on "#FX#". The file can become "bb" only if
    // the worker takes this block as it is and does not compile the table again.
    batch::TBatchBlock block = {{false, "a", "b", batch::ReplaceKind::Replace}};
    RecordingHost host({dir.write("f.txt", "aa")});
    batch::TBatchReplacer worker(host, table, block, false);
    worker.Run();
    EXPECT_FALSE(worker.HasMacros());
    EXPECT_EQ(worker.Block()[0].replace, "b");
    EXPECT_EQ(readFile(dir / "f.txt"), "bb");
}

TEST(BatchWorker, PanelFlagsAndSizes)
{
    TempDir dir;
    const std::string changed = dir.write("changed.txt", "cat");
    const std::string same = dir.write("same.txt", "dog");
    const std::string big = dir / "big.bin";
    {
        // The temporary stream is closed at the end of the statement, so the file exists with its
        // one byte before it is resized.
        std::ofstream(big, std::ios::binary) << "x";
    }
    // 2147483655 bytes, just past the largest signed 32-bit value 2147483647, so a size kept in an
    // int anywhere on the way would come out wrong.
    const std::int64_t bigSize = (std::int64_t(1) << 31) + 7;
    fs::resize_file(big, static_cast<std::uintmax_t>(bigSize));
    const auto table = tableOf({{"cat", "tiger"}});
    const std::string document = dir.write("letter.docx", "cat");
    // "gone.txt" is never written, which gives the not-found case with a size of -1.
    RecordingHost host({changed, same, dir / "gone.txt", big, document});
    batch::TBatchReplacer worker(host, table, compiled(table), false);
    worker.Run();
    ASSERT_EQ(host.outcomes.size(), 5u);
    const auto& o = host.outcomes;
    EXPECT_EQ(o[0].status, engines::kResultSuccessful);
    EXPECT_EQ(o[0].flags, 0x52u);
    EXPECT_EQ(o[0].before, 3);
    EXPECT_EQ(o[0].after, 5);
    EXPECT_EQ(o[1].status, engines::kResultUnchanged);
    // 0xD2 is the 0x52 of the changed file with 0x80 added.
    EXPECT_EQ(o[1].flags, 0xD2u);
    EXPECT_EQ(o[2].status, engines::kResultNotFound);
    EXPECT_EQ(o[2].flags, 0xA0u);
    EXPECT_EQ(o[2].before, -1);
    EXPECT_EQ(o[3].before, bigSize);
    EXPECT_EQ(o[3].after, bigSize);
    // No document engine in this run: the document is not supported and marked unchanged.
    EXPECT_EQ(o[4].status, engines::kResultNotSupported);
    EXPECT_EQ(o[4].flags, 0xD2u);
    EXPECT_EQ(readFile(document), "cat");
    // No file in this run ends as failed, so the flags for that status are asked for directly.
    EXPECT_EQ(batch::BatchReportFlags(engines::kResultFailed), 0x82u);
    EXPECT_EQ(batch::BatchReportFlags(engines::kResultNotSupported), 0xD2u);
    // Every path taken from the host counts as done, the missing and the unsupported one included,
    // while the only replacement is the one in "changed.txt".
    EXPECT_EQ(worker.FilesDone(), 5);
    EXPECT_EQ(worker.Replacements(), 1);
}

TEST(BatchWorker, AFailedFileSaysWhy)
{
    TempDir dir;
    const auto table = tableOf({{"cat", "tiger"}});
    const std::string full = dir.write("full.txt", "cat"), next = dir.write("next.txt", "cat");
    RecordingHost host({full, next});
    batch::TBatchReplacer worker(host, table, compiled(table), false);
    {
        // The fault lives only in this scope, so the files are read back with normal input and
        // output. It hits the first file alone.
        FaultInjector faults;
        faults.failWrite(ENOSPC, 0, 1);
        worker.Run();
    }
    ASSERT_EQ(host.outcomes.size(), 2u);
    EXPECT_EQ(host.outcomes[0].status, engines::kResultFailed);
    // The reason is the step that failed followed by the system's text for ENOSPC.
    EXPECT_EQ(host.outcomes[0].reason, "writing the temporary file: No space left on device");
    // The failing write went to the temporary file, so the original still has its old content.
    EXPECT_EQ(readFile(full), "cat");
    EXPECT_EQ(host.outcomes[1].status, engines::kResultSuccessful);
    // An empty reason here shows that the text of the failed file before it is not carried over.
    EXPECT_EQ(host.outcomes[1].reason, "");
}

TEST(BatchWorker, AnExceptionFailsItsFileAndTheRunGoesOn)
{
    TempDir dir;
    const auto table = tableOf({{"cat", "tiger"}});
    const std::string document = dir.write("letter.docx", "cat"), plain = dir.write("plain.txt", "cat");
    struct ThrowingEngines : batch::TBatchDocumentEngines {
        // Claiming an engine for every kind sends the document to ProcessFile; without an engine
        // it would end as not supported, as in the panel test.
        bool HasEngine(jobs::TDocumentKind) const override { return true; }
        int ProcessFile(jobs::TDocumentKind, const std::string&, const batch::TBatchBlock&, int, std::int64_t&,
                        int&) override
        {
            throw std::runtime_error("the package is damaged");
        }
    } engines;
    RecordingHost host({document, plain});
    batch::TBatchReplacer worker(host, table, compiled(table), false);
    worker.SetDocumentEngines(&engines);
    EXPECT_EQ(worker.Run(), jobs::kFinalCompleted);
    ASSERT_EQ(host.outcomes.size(), 2u);
    EXPECT_EQ(host.outcomes[0].status, engines::kResultFailed);
    // The what() text of the exception becomes the reason unchanged.
    EXPECT_EQ(host.outcomes[0].reason, "the package is damaged");
    EXPECT_EQ(host.outcomes[0].flags, 0x82u);
    EXPECT_EQ(readFile(document), "cat");
    EXPECT_EQ(host.outcomes[1].status, engines::kResultSuccessful);
}

TEST(BatchWorker, StopEndsTheRunBetweenFiles)
{
    TempDir dir;
    const auto table = tableOf({{"a", "b"}});
    class StoppingHost : public RecordingHost {
    public:
        using RecordingHost::RecordingHost;
        // Set after construction, because the worker itself needs the host first. It must be set
        // before Start(), since the callback dereferences it.
        batch::TBatchReplacer* worker = nullptr;
        void OnFileStatus(const TFileResult& r) override
        {
            RecordingHost::OnFileStatus(r);
            // The stop is asked for while the first file is being reported. That file still gets
            // its result, but "2.txt" is not begun.
            worker->Terminate();
        }
    } host({dir.write("1.txt", "a"), dir.write("2.txt", "a")});
    batch::TBatchReplacer worker(host, table, compiled(table), false);
    host.worker = &worker;
    worker.Start();
    EXPECT_EQ(worker.Wait(), 1);
    EXPECT_EQ(host.outcomes.size(), 1u);
    EXPECT_EQ(readFile(dir / "2.txt"), "a");
}

TEST(FileMacros, DateFormats)
{
    batch::LocalDateTime when;
    // The struct tm fields count years from 1900 and months from 0. Nothing here normalises them,
    // so the weekday is set by hand to 1, a Monday, to fit 5 January 2026.
    when.tm.tm_year = 2026 - 1900;
    when.tm.tm_mon = 0;
    when.tm.tm_mday = 5;
    when.tm.tm_wday = 1;
    when.tm.tm_hour = 14;
    when.tm.tm_min = 7;
    when.tm.tm_sec = 9;
    when.milliseconds = 42;
    // Minutes are "n" because "m" is the month, and a doubled letter pads with a zero. With am/pm
    // the hour 14 becomes 2, and quoted text is copied. A macro left open at the end of the text
    // is still filled in, but one with an open quote stays as written.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"#Date:yyyy-mm-dd#", "2026-01-05"},
        {"#date:yy/m/d#", "26/1/5"},
        {"#DATE:mmm mmmm ddd dddd#", "Jan January Mon Monday"},
        {"#date:hh:nn:ss.zzz# #date:h:n:s.z#", "14:07:09.042 14:7:9.42"},
        {"#date:h am/pm# #date:hh AM/PM#", "2 pm 02 PM"},
        {"#date:\"yyyy\" 'd' yyyy#", "yyyy d 2026"},
        {"before #date:yyyy", "before 2026"},
        {"#date:'open#", "#date:'open#"},
        {"no macro #dat:x#", "no macro #dat:x#"},
    };
    for (const auto& c : cases) EXPECT_EQ(batch::ExpandDateMacros(c.text, when), c.expected) << c.text;
}

TEST(FileMacros, ValuesComeOutAsTheyAreInTheName)
{
    // Relative paths are completed from the current folder, so the expected values are built from
    // it. The test creates none of these files or folders.
    const std::string cwd = fs::current_path().string();
    struct Case {
        const char* replace;
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {"backup of #FN#.#FE#", "/a/x.doc", "backup of x.doc"},
        {"#fp##Fn#", "/a/x.doc", "/a/x"},
        {"#FN#.#FE# in #FP#", "/c#/a#b", "a#b. in /c#/"},
        // "##" is the escape of one "#", also next to a macro's name.
        {"[##FN##]", "/a/x.doc", "[#FN#]"},
        {"####C#### #C#", "/a/x.doc", "##C## 4"},
        {"##date:yyyy##", "/a/x.doc", "#date:yyyy#"},
        // A byte 1 of a name is a byte like any other.
        {"#FN#|#FE#", std::string("/a/b\x01" "c.t\x01" "xt"), std::string("b\x01" "c|t\x01" "xt")},
        // The folder is whole, with its "/", also for bare and relative paths.
        {"#FP#", "x.txt", cwd + "/"},
        {"#FP#", "./sub/x.txt", cwd + "/sub/"},
        {"#FP#", "sub/../x.txt", cwd + "/"},
        {"#FP#", "/x.txt", "/"},
    };
    // No case expands a date, since "##date:yyyy##" is an escape, so the value of the time does
    // not matter.
    const batch::LocalDateTime when{};
    for (const Case& c : cases) {
        tables::TReplacementTable table;
        table.addRow(false, "x", c.replace);
        const batch::TExpandedTable expanded = batch::ExpandMacros(table, c.path, 4, when);
        // Fatal, because the next line dereferences the block. The 4 passed above as the counter
        // is what "#C#" gives.
        ASSERT_TRUE(expanded.block) << c.replace << " " << expanded.reason;
        EXPECT_EQ((*expanded.block)[0].replace, c.expected) << c.replace << " for " << c.path;
    }
}

TEST(FileMacros, ATableThatDoesNotCompileOnceFilledInSaysWhichRow)
{
    tables::TReplacementTable table;
    table.addRow(false, "x", "#FN#");
    // "#Q#" is not a macro, so it is still there after filling in and does not compile. Row 1 is
    // valid, yet no block is returned at all.
    table.addRow(false, "y", "#FN# #Q#");
    const batch::TExpandedTable expanded = batch::ExpandMacros(table, "/a/x.doc", 0, batch::LocalDateTime{});
    EXPECT_FALSE(expanded.block);
    EXPECT_NE(expanded.reason.find("row 2"), std::string::npos) << expanded.reason;
}

TEST(FileMacros, ScanAndPairBlocks)
{
    EXPECT_TRUE(batch::HasMacros({"x", "#Fn#"}));
    EXPECT_TRUE(batch::HasMacros({"#Date:yyyy#"}));
    EXPECT_FALSE(batch::HasMacros({"#F#", "plain", ""}));
    EXPECT_FALSE(batch::HasMacros({"[##FN##]", "##date:yyyy##"}));
    // Byte 1 separates the fields, and three fields leave "c" without a replacement. The literals
    // are split because "\x01b" would be read as the single byte 0x1b.
    EXPECT_FALSE(batch::BuildPairBlock("a\x01" "b\x01" "c"));
    // Four fields make two pairs: "A" with an empty replacement and "b" with "##". The find text
    // comes out in small letters and the escape as one "#".
    const auto block = batch::BuildPairBlock("A\x01\x01" "b\x01##");
    ASSERT_TRUE(block);
    ASSERT_EQ(block->size(), 2u);
    EXPECT_EQ((*block)[0].find, "a");
    EXPECT_EQ((*block)[0].replace, "");
    EXPECT_EQ((*block)[1].replace, "#");
}

}  // namespace
}  // namespace vrx::test
