// Without the office suite every document it would carry fails with the stage of a missing
// application, and the spreadsheet import says it cannot open the workbook.
#include "engines/ResultCodes.h"
#include "lobridge/OOWriterReplacer.h"
#include "lobridge/SuiteCellReplacer.h"
#include "lobridge/SuiteTableSource.h"
#include "lobridge/SuiteWordReplacer.h"
#include "support/TempDir.h"
#include "tables/LoadTable.h"

#include <gtest/gtest.h>

namespace vrx::lobridge {
namespace {

// The path names nothing, so the suite cannot start even on a machine that has one installed. Each
// call builds its own OfficeSuite, so a test that wants several engines to share one has to keep
// the returned pointer.
std::shared_ptr<OfficeSuite> missingSuite()
{
    SuiteOptions options;
    options.Program = "/nonexistent/office/soffice";
    return std::make_shared<OfficeSuite>(options);
}

engines::TReplaceRequest request()
{
    engines::TReplaceRequest r;
    r.CaseSensitive = true;
    r.Find = "Alpha";
    r.Replace = "Omega";
    return r;
}

// All four engines hold the same suite object, so the single process check at the end covers every
// one of them. The files hold plain text, not real documents, so a bare failure could also come
// from the content; it is the Stage that ties the failure to the absent program.
TEST(SuiteMissing, EveryKindFailsWithTheMissingApplicationStage)
{
    test::TempDir dir;
    const auto suite = missingSuite();
    const engines::TReplaceRequest req = request();
    const std::string odt = dir.write("a.odt", "not really");
    const std::string doc = dir.write("a.doc", "not really");
    const std::string xls = dir.write("a.xls", "not really");
    const std::string ppt = dir.write("a.ppt", "not really");

    TOOWriterReplacer writer(nullptr, 1, &req, nullptr, suite);
    EXPECT_EQ(writer.ProcessFile(odt), engines::kResultFailed);
    EXPECT_EQ(writer.Stage, kWriterStageSuite);

    TSuiteWordReplacer word(nullptr, 1, &req, nullptr, suite);
    for (int i = 0; i < 2; ++i) {   // the second file fails at once, the same way
        EXPECT_EQ(word.ProcessFile(doc), engines::kResultFailed);
        EXPECT_EQ(word.Stage, documents::kStageNoApplication);
    }
    TSuiteCellReplacer excel(TSuiteCellReplacer::Kind::Workbook, nullptr, 1, &req, true, 0, suite);
    EXPECT_EQ(excel.ProcessFile(xls), engines::kResultFailed);
    EXPECT_EQ(excel.Stage, documents::kStageNoApplication);
    TSuiteCellReplacer slides(TSuiteCellReplacer::Kind::Presentation, nullptr, 1, &req, true, 0, suite);
    EXPECT_EQ(slides.ProcessFile(ppt), engines::kResultFailed);
    EXPECT_EQ(slides.Stage, documents::kStageNoApplication);

    // Nothing was touched, and no suite process was left behind.
    EXPECT_EQ(test::readFile(odt), "not really");
    // A process id of 0 stands for no running suite.
    EXPECT_EQ(suite->ProcessId(), 0);
}

// The suite is missing here too, and a file that got as far as it would end with
// kWriterStageSuite, as in the test above. Ending with kWriterStageStart therefore proves that the
// file checks come first.
TEST(SuiteMissing, WriterFilesThatAreGoneOrHeldStopBeforeTheSuite)
{
    test::TempDir dir;
    const engines::TReplaceRequest req = request();
    TOOWriterReplacer writer(nullptr, 1, &req, nullptr, missingSuite());
    EXPECT_EQ(writer.ProcessFile(dir / "gone.odt"), engines::kResultFailed);
    EXPECT_EQ(writer.Stage, kWriterStageStart);
    const std::string held = dir.write("held.odt", "x");
    // The office suite marks an open document with a file named ".~lock.", the document's name and
    // "#" in the same folder. Finding one gives kResultProtected, which keeps a document in use
    // apart from one that failed.
    dir.write(".~lock.held.odt#", "someone");
    EXPECT_EQ(writer.ProcessFile(held), engines::kResultProtected);
    EXPECT_EQ(writer.Stage, kWriterStageStart);
}

TEST(SuiteMissing, SpreadsheetImportCannotOpenTheWorkbook)
{
    test::TempDir dir;
    const std::string xls = dir.write("table.xls", "not really");
    TSuiteTableSource source(missingSuite());
    EXPECT_FALSE(source.OpenTable(xls));

    // The lambda captures nothing and builds a new suite on each call, so the registration does
    // not depend on any local of this test.
    tables::RegisterSpreadsheetReader("*.xls", [](const std::string&) -> std::unique_ptr<tables::TTableSource> {
        return std::make_unique<TSuiteTableSource>(missingSuite());
    });
    tables::TReplacementTable table;
    const tables::TableError error = tables::LoadTable(xls, table);
    EXPECT_EQ(error.id, tables::kTextCantOpenSpreadsheet);
}

}  // namespace
}  // namespace vrx::lobridge
