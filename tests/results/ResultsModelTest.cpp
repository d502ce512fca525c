// The results of a run: rows, status cells, totals, filters and the HTML report.

#include "engines/ResultCodes.h"
#include "results/ResultsModel.h"
#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vrx {
namespace {

using namespace results;
using namespace engines;

// A status cell is the text followed by at most one marker byte: \x01 after failed, not supported
// and protected, \x02 after successful, none after not found and unchanged. TextOf and MarkerOf
// split the cell again, so the text must stay in front and the marker last.
TEST(StatusCell, TextAndMarkerPerResultCode)
{
    // The stage shows only when it is not zero: kResultFailed with stage 0 gives "failed", with
    // stage 5 "failed_5".
    const std::tuple<int, int, std::string> cases[] = {
        {kResultFailed, 0, "failed\x01"},
        {kResultFailed, 5, "failed_5\x01"},
        {kResultSuccessful, 0, "successful\x02"},
        {kResultNotFound, 0, "not found"},
        {kResultUnchanged, 0, "unchanged"},
        {kResultNotSupported, 0, "not supported\x01"},
        {kResultProtected, 0, "protected from changes\x01"},
    };
    for (const auto& [status, stage, cell] : cases) EXPECT_EQ(ReplaceStatusCell(status, stage), cell) << status;
    EXPECT_EQ(TextOf("failed_5\x01"), "failed_5");
    EXPECT_EQ(MarkerOf("successful\x02"), TCellMarker::Successful);
    EXPECT_EQ(MarkerOf("not found"), TCellMarker::None);
    // Texts come from the lookup, so a translated word keeps its marker.
    const std::string translated =
        ReplaceStatusCell(kResultSuccessful, 0, [](int id, std::string_view) { return "ok#" + std::to_string(id); });
    // The lookup is asked for id 11 and its answer replaces the word only; the marker byte is
    // added behind whatever text comes back.
    EXPECT_EQ(translated, "ok#11\x02");
}

// Plays a replace run into a model. The mode is set first, and each AddFileRow comes before its
// ShowFileResult, because the result carries no path and lands in the row added last. RunEnded is
// not called, so a test that needs the end of a run calls it itself.
TResultsModel runOf(const std::vector<std::tuple<std::string, int, int, std::int64_t, std::int64_t, std::int64_t>>& files)
{
    TResultsModel model;
    model.SetResultsMode(kReplaceRun);
    // The amount of replacements comes before the two sizes in the tuple, while in the shown row
    // it follows them.
    for (const auto& [path, status, stage, count, before, after] : files) {
        model.AddFileRow(path);
        model.ShowFileResult(status, stage, count, before, after);
    }
    return model;
}

TEST(ResultsModel, RowOfAChangedFile)
{
    const TResultsModel model = runOf({{"/d/a.txt", kResultSuccessful, 0, 3, 1000, 1012}});
    ASSERT_EQ(model.DataRowCount(), 1u);
    // Row 0 holds the headings and DataRowCount leaves it out, so the first file is row 1.
    EXPECT_EQ(model.Rows()[0], (TRow{"Name", "Size before", "Size after", "Changed size", "Amount", "Status"}));
    // The changed size is after minus before, 1012 - 1000 = 12, and thousands are set apart by a
    // space.
    EXPECT_EQ(model.Rows()[1], (TRow{"/d/a.txt", "1 000", "1 012", "12", "3", "successful\x02"}));
    // Totals rows keep a fixed order: headings, all, unchanged, successful, failed. Index 3 is
    // therefore the successful line.
    EXPECT_EQ(model.Totals()[3], (TRow{"All successful", "1", "1 000", "1 012", "12"}));
    // Until RunEnded replaces it, the comment is the path of the file in work.
    EXPECT_EQ(model.Comment(), "/d/a.txt");
}

TEST(ResultsModel, CountsBeyondThirtyTwoBitsKeepTheirValue)
{
    // 3,000,000,000 is above the signed 32-bit limit of 2,147,483,647, and the size before,
    // 6,000,000,000, does not fit in 32 unsigned bits either. A narrowing anywhere between the
    // result and the report would change the digits.
    const TResultsModel model = runOf({{"/d/big.txt", kResultSuccessful, 0, 3000000000LL, 6000000000LL, 3000000000LL}});
    EXPECT_EQ(model.Rows()[1][4], "3 000 000 000");
    EXPECT_NE(model.HtmlReport().find("3 000 000 000"), std::string::npos);
}

// A failed file keeps its content, so its size counts among all files (unchanged by the run).
TEST(ResultsModel, TotalsCountNotFoundAsFailedAndNotSupportedAsUnchanged)
{
    const TResultsModel model = runOf({
        {"a", kResultSuccessful, 0, 2, 100, 90},
        {"b", kResultUnchanged, 0, 0, 50, 50},
        {"c", kResultNotSupported, 0, 0, 7, 7},
        {"d", kResultFailed, 0, 0, 999, 999},
        {"e", kResultNotFound, 0, 0, 0, -1},
    });
    // The sizes 999 were passed in, yet a failed row shows question marks; they still reach the
    // totals below.
    EXPECT_EQ(model.Rows()[4], (TRow{"d", "?", "?", "?", "?", "failed\x01"}));
    EXPECT_EQ(model.Rows()[5], (TRow{"e", "?", "?", "?", "?", "not found"}));
    // Before: 100 + 50 + 7 + 999 = 1156. After: 90 + 50 + 7 + 999 = 1146. The -1 passed as the
    // size after of "e" is not added, or the sum would be 1145. The unchanged line joins "b" and
    // "c", 50 + 7 = 57, and the failed line counts "d" and "e" without sizes.
    const std::vector<TRow> expected = {
        {"", "Number of files", "Size before", "Size after", "Changed size"},
        {"All files", "5", "1 156", "1 146", "-10"},
        {"All unchanged", "2", "57", "57", "0"},
        {"All successful", "1", "100", "90", "-10"},
        {"All failed", "2", "---", "---", "---"},
    };
    EXPECT_EQ(model.Totals(), expected);
}

TEST(ResultsModel, FiltersWorkOnTheFirstSnapshot)
{
    TResultsModel model = runOf({
        {"ok", kResultSuccessful, 0, 1, 1, 2},
        {"same", kResultUnchanged, 0, 0, 1, 1},
        {"gone", kResultNotFound, 0, 0, 0, -1},
        {"doc", kResultNotSupported, 0, 0, 1, 1},
        {"bad", kResultFailed, 4, 0, 1, 1},
    });
    model.AddFileRow("stopped");   // asked for, then the run was stopped: no status
    // 1 marks a stopped run; the rename test passes 2 for a completed one.
    model.RunEnded(1);
    EXPECT_EQ(model.Comment(), "Operation aborted!");
    // Reads the rows anew at each call, so it shows the effect of the latest filter; it starts at
    // 1 to pass over the headings.
    auto names = [&] {
        std::vector<std::string> out;
        for (size_t r = 1; r < model.Rows().size(); ++r) out.push_back(model.Rows()[r][0]);
        return out;
    };
    // The filter groups differently from the totals: "doc" (not supported) is listed as failed
    // here but totalled as unchanged, and "gone" (not found) is the reverse. The groups agree with
    // the cell markers, \x01 for failed and none for unchanged.
    model.ApplyResultFilter(TResultFilter::Failed);
    EXPECT_EQ(names(), (std::vector<std::string>{"doc", "bad"}));
    // The rows on show are now "doc" and "bad". Finding "same" and "gone" proves that a filter
    // selects from the stored snapshot and not from the previous filter's output.
    model.ApplyResultFilter(TResultFilter::Unchanged);
    EXPECT_EQ(names(), (std::vector<std::string>{"same", "gone"}));
    model.ApplyResultFilter(TResultFilter::Successful);
    EXPECT_EQ(names(), (std::vector<std::string>{"ok"}));
    // Even the All filter leaves out "stopped", since that row never got a status.
    model.ApplyResultFilter(TResultFilter::All);
    EXPECT_EQ(names(), (std::vector<std::string>{"ok", "same", "gone", "doc", "bad"}));

    // Each row keeps its own reason through every filter.
    TResultsModel why;
    for (const auto& [name, status, reason] : {std::tuple{"ok", kResultSuccessful, ""},
                                               std::tuple{"bad", kResultFailed, "opening the file: Permission denied"},
                                               std::tuple{"worse", kResultFailed, "not a regular file"}}) {
        why.AddFileRow(name);
        why.ShowFileResult(status, 0, 0, 1, 1, reason);
    }
    why.ApplyResultFilter(TResultFilter::Failed);
    // RowReason takes the index of the row as shown, headings included. "bad" is row 1 under
    // Failed, but row 2 under All, where "worse" moves from 2 to 3.
    EXPECT_EQ(why.RowReason(1), "opening the file: Permission denied");
    EXPECT_EQ(why.RowReason(2), "not a regular file");
    why.ApplyResultFilter(TResultFilter::All);
    EXPECT_EQ(why.RowReason(1), "");
    EXPECT_EQ(why.RowReason(3), "not a regular file");
    // An index past the last row gives an empty reason.
    EXPECT_EQ(why.RowReason(9), "");

    TResultsModel none = runOf({{"a", kResultUnchanged, 0, 0, 1, 1}});
    none.ApplyResultFilter(TResultFilter::Failed);
    ASSERT_EQ(none.Rows().size(), 2u);   // one empty data row
    // Six empty cells, one for each column of a replace run.
    EXPECT_EQ(none.Rows()[1], TRow(6));
}

TEST(ResultsModel, RenameRunHasTwoColumns)
{
    TResultsModel model;
    model.SetResultsMode(kRenameRun);
    // As with files, the line comes first and its status then fills the second cell of that row.
    model.ShowRenameLine("a -> b");
    model.ShowRenameStatus(kResultSuccessful);
    model.ShowRenameLine("c -> d");
    model.ShowRenameStatus(kResultUnchanged);
    model.RunEnded(2);
    EXPECT_EQ(model.Rows()[1], (TRow{"a -> b", "successful\x02"}));
    EXPECT_EQ(model.Rows()[2], (TRow{"c -> d", "unchanged"}));
    EXPECT_EQ(model.Totals()[1], (TRow{"All files", "2"}));
    EXPECT_EQ(model.Comment(), "Operation completed!");
}

TEST(HtmlReport, RunWithoutRowsHasBothTables)
{
    TResultsModel model;
    model.SetResultsMode(kReplaceRun);
    // Compared byte for byte, line ends included. With no results the totals are blank rather than
    // 0, the failed line still has its dashes, and the results table keeps its headings.
    const std::string expected =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
        "<html>\r\n"
        "<body>\r\n"
        "<center><h2>Vornix/ Search and Replace operation</h2></center>\r\n"
        "<h3>Total information</h3>\r\n"
        "<table border=\"1\">\r\n"
        "<tr><td></td><td>Number of files</td><td>Size before</td><td>Size after</td><td>Changed size</td></tr>\r\n"
        "<tr><td>All files</td><td></td><td></td><td></td><td></td></tr>\r\n"
        "<tr><td>All unchanged</td><td></td><td></td><td></td><td></td></tr>\r\n"
        "<tr><td>All successful</td><td></td><td></td><td></td><td></td></tr>\r\n"
        "<tr><td>All failed</td><td></td><td>---</td><td>---</td><td>---</td></tr>\r\n"
        "</table>\r\n"
        "<h3>Results</h3>\r\n"
        "<table border=\"1\">\r\n"
        "<tr><td>Name</td><td>Size before</td><td>Size after</td><td>Changed size</td><td>Amount</td>"
        "<td>Status</td></tr>\r\n"
        "</table>\r\n"
        "</body>\r\n"
        "</html>\r\n";
    EXPECT_EQ(model.HtmlReport(), expected);
}

TEST(HtmlReport, CellsAreEscapedAndStatusesColoured)
{
    TResultsModel model = runOf({
        {"/t/<script>&\"x'.txt", kResultSuccessful, 0, 1, 5, 6},
        {"/t/b.txt", kResultFailed, 3, 0, 1, 1},
        {"/t/c.txt", kResultNotFound, 0, 0, 0, -1},
    });
    model.AddFileRow("/t/d.txt");
    model.ShowFileResult(kResultFailed, 0, 0, 1, 1, "writing \"<tmp>\": No space left on device");
    // This row gets no result, like a file that was reached when the run stopped.
    model.AddFileRow("/t/stopped.txt");
    const std::string html = model.HtmlReport();
    // The reason is the status cell's title, escaped like every cell.
    EXPECT_NE(html.find("<td title=\"writing &quot;&lt;tmp&gt;&quot;: No space left on device\">"
                        "<font color=#FF0000>failed</font></td></tr>\r\n"),
              std::string::npos)
        << html;
    // The path is escaped, but the font tag around the status is real markup, so the colour has to
    // be added after escaping. The marker byte itself does not appear in the cell.
    EXPECT_NE(html.find("<tr><td>/t/&lt;script&gt;&amp;&quot;x&#39;.txt</td><td>5</td><td>6</td><td>1</td><td>1</td>"
                        "<td><font color=#00C800>successful</font></td></tr>\r\n"),
              std::string::npos);
    // Without a reason the cell has no title attribute.
    EXPECT_NE(html.find("<td><font color=#FF0000>failed_3</font></td></tr>\r\n"), std::string::npos);
    // Not found has no marker, hence no font tag.
    EXPECT_NE(html.find("<td>?</td><td>not found</td></tr>\r\n"), std::string::npos);
    EXPECT_NE(html.find("<tr><td>/t/stopped.txt</td><td></td><td></td><td></td><td></td><td></td></tr>\r\n"),
              std::string::npos);
    EXPECT_EQ(html.find("<script>"), std::string::npos);
}

TEST(HtmlReport, WrittenWholeOrNotAtAll)
{
    test::TempDir dir;
    const TResultsModel model = runOf({{"a", kResultSuccessful, 0, 1, 1, 2}});
    const std::string report = dir.write("report.html", "an older report");
    ASSERT_TRUE(model.WriteHtmlReport(report));
    EXPECT_EQ(test::readFile(report), model.HtmlReport());
    EXPECT_FALSE(model.WriteHtmlReport(dir / "no-such-folder/report.html"));
    {
        test::FaultInjector faults;
        faults.failWrite(ENOSPC);
        // An empty run gives a different report from the one on disk, so the comparison below
        // would notice even a partial overwrite. The injector lives only in this block, which puts
        // the real calls back before the file is read.
        EXPECT_FALSE(runOf({}).WriteHtmlReport(report));
    }
    EXPECT_EQ(test::readFile(report), model.HtmlReport());   // the old report is kept
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    // The failed write must leave no temporary file beside the report.
    EXPECT_EQ(names, std::vector<std::string>{"report.html"});
}

}  // namespace
}  // namespace vrx
