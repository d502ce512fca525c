// The engines as the workers reach them: the replace worker's document dispatch, the batch
// worker's document engines and the spreadsheet table import.
#include "jobs/OfficeBatchEngines.h"
#include "engines/ResultCodes.h"
#include "jobs/ReplaceJob.h"
#include "jobs/Replacer.h"
#include "tables/LoadTable.h"
#include "tables/TableCompiler.h"

#include "documents/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <deque>
#include <tuple>

namespace vrx {
namespace {

// Keeps the three report fields the tests compare, so they can be checked after the worker has
// finished.
struct Outcome {
    int status, extra;
    std::int64_t count;
};

// Stands in for the program around a worker: it hands out paths and records the reports. Base is a
// template parameter because the replace and batch workers have different host interfaces with the
// same callbacks.
template <class Base>
struct Host : Base {
    explicit Host(std::vector<std::string> paths) : files(paths.begin(), paths.end()) {}
    // Gives out one file per call and returns false once the queue is empty, which tells the
    // worker to stop. The path is cut at its last slash: "/tmp/d/a.docx" becomes folder "/tmp/d"
    // and name "a.docx".
    bool OnGetNextFile(TChosenFile& item) override
    {
        if (files.empty()) return false;
        const std::string path = files.front();
        files.pop_front();
        item.folder = path.substr(0, path.rfind('/'));
        item.name = path.substr(path.rfind('/') + 1);
        return true;
    }
    void OnFileStatus(const TFileResult&) override {}
    void OnFileResult(const jobs::TFileReport& r) override
    {
        // Reports are kept in the order they arrive, and the tests index them as if that were the
        // order of the paths given to the host.
        outcomes.push_back({r.Status, r.Extra, r.Count});
    }
    std::deque<std::string> files;
    std::vector<Outcome> outcomes;
};

// One document of each kind, each with "Smith" once, so a pass over that word should report a
// count of 1 per file. The paths are built from dir, which must stay declared before them.
struct Documents {
    test::TempDir dir;
    std::string docx = dir / "a.docx", xlsx = dir / "b.xlsx", pptx = dir / "c.pptx";
    Documents()
    {
        test::DocxSpec spec;
        spec.body = test::para("Dear Smith");
        test::writeZip(docx, test::docxParts(spec));
        // The cell holds just an index into the shared strings, so the tests look for the edited
        // text in xl/sharedStrings.xml and not in the sheet.
        test::writeZip(xlsx, test::xlsxParts({{"S", test::sharedCell("A1", 0)}}, {"Smith &amp; Co"}));
        test::writeZip(pptx, test::pptxParts({test::shape(test::slideParagraph("by Smith"))}));
    }
};

TEST(WorkerDispatch, TheReplaceWorkerSendsDocumentsToTheirEngines)
{
    Documents docs;
    // A binary Word name with plain text inside. It holds the search word, so an engine that
    // treated it as text would change it.
    const std::string old = docs.dir.write("old.doc", "Smith");
    Host<jobs::TReplacerHost> host({docs.docx, docs.xlsx, docs.pptx, old});
    jobs::TReplaceInput input;
    // Lower case on purpose: the documents say "Smith", so the job's default settings have to
    // ignore case.
    input.Find = "smith";
    input.Replace = "Jones";
    input.CreateBackup = false;
    jobs::TReplacer worker(host, jobs::PrepareReplaceJob(input), nullptr);
    worker.Execute();
    ASSERT_EQ(host.outcomes.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(host.outcomes[i].status, engines::kResultSuccessful) << i;
        EXPECT_EQ(host.outcomes[i].count, 1) << i;
    }
    // The old format fails with its own extra code and stays as it was, and its failure does not
    // alter the three results before it.
    EXPECT_EQ(host.outcomes[3].status, engines::kResultFailed);
    EXPECT_EQ(host.outcomes[3].extra, 99);
    EXPECT_EQ(test::wordText(test::readZip(docs.docx)["word/document.xml"]), "Dear Jones\n");
    EXPECT_NE(test::readZip(docs.xlsx)["xl/sharedStrings.xml"].find("<t>Jones &amp; Co</t>"), std::string::npos);
    EXPECT_NE(test::readZip(docs.pptx)["ppt/slides/slide1.xml"].find("<a:t>by Jones</a:t>"), std::string::npos);
    EXPECT_EQ(test::readFile(old), "Smith");
}

TEST(WorkerDispatch, TheBatchEnginesKeepEachRowsKind)
{
    Documents docs;
    tables::TReplacementTable table;
    // The prefix in the replace text sets the row's kind. "#U#" puts the rest before the found
    // text, so "Smith" becomes "Mr. Smith"; "#D#" puts it after, so "Co" becomes "Company"; "dear"
    // has no prefix and is replaced outright.
    table.addRow(false, "smith", "#U#Mr. ");
    table.addRow(false, "dear", "Hello");
    table.addRow(false, "co", "#D#mpany");
    const auto compiled = tables::CompileTable(table);
    ASSERT_TRUE(compiled.block);
    Host<batch::TBatchReplacerHost> host({docs.docx, docs.xlsx, docs.pptx});
    batch::TBatchReplacer worker(host, table, *compiled.block, false);
    // Takes the address of the worker's stop flag, so the worker has to exist first. The worker in
    // turn gets a pointer to the engines, which must be set before Run and stay alive until it
    // returns.
    batch::TOfficeBatchEngines engines(&worker.StopFlag(), false);
    worker.SetDocumentEngines(&engines);
    EXPECT_EQ(worker.Run(), 2);
    ASSERT_EQ(host.outcomes.size(), 3u);
    EXPECT_EQ(host.outcomes[0].status, engines::kResultSuccessful);
    // "Dear" and "Smith" each match once in the Word file; "co" does not occur there.
    EXPECT_EQ(host.outcomes[0].count, 2);
    EXPECT_EQ(test::wordText(test::readZip(docs.docx)["word/document.xml"]), "Hello Mr. Smith\n");
    EXPECT_NE(test::readZip(docs.xlsx)["xl/sharedStrings.xml"].find("<t>Mr. Smith &amp; Company</t>"), std::string::npos);
    EXPECT_NE(test::readZip(docs.pptx)["ppt/slides/slide1.xml"].find("<a:t>by Mr. Smith</a:t>"), std::string::npos);
}

TEST(WorkerDispatch, SpreadsheetTablesLoadFromWorkbooks)
{
    test::TempDir dir;
    // Row 1 fills three columns, row 2 has a find text alone, row 3 has no find cell and row 4
    // repeats "colour". Only the first two end up in the table.
    const std::string rows = "<row r=\"1\">" + test::sharedCell("A1", 0) + test::sharedCell("B1", 1) +
                             test::sharedCell("C1", 2) + "</row><row r=\"2\">" + test::sharedCell("A2", 1) +
                             "</row><row r=\"3\"><c r=\"B3\"><v>1</v></c></row><row r=\"4\">" + test::sharedCell("A4", 0) + "</row>";
    const std::string path = dir / "table.xlsx";
    test::writeZip(path, test::xlsxParts({{"T", rows}}, {"colour", "color", "C"}));
    tables::TReplacementTable table;
    ASSERT_TRUE(tables::LoadTable(path, table).ok());
    ASSERT_EQ(table.rows(), 2u);
    EXPECT_EQ(table.findList, (std::vector<std::string>{"colour", "color"}));
    // A missing second cell loads as an empty replacement, and the lists keep the same length.
    EXPECT_EQ(table.replaceList, (std::vector<std::string>{"color", ""}));
    // The "C" in the third column marks row 1 as case-sensitive. Row 2 has no such cell and stays
    // insensitive.
    EXPECT_TRUE(tables::IsSensitiveMark(table.caseList[0]));
    EXPECT_FALSE(tables::IsSensitiveMark(table.caseList[1]));

    // B1 points at shared string 7 while the workbook has one string, so the cell cannot be
    // resolved. The message names the column and the row, counted from 1.
    test::writeZip(path, test::xlsxParts({{"T", "<row r=\"1\">" + test::sharedCell("A1", 0) + test::sharedCell("B1", 7) + "</row>"}},
                                         {"find"}));
    EXPECT_EQ(tables::LoadTable(path, table).text, "Can't recognize text placed in the second column of the 1 row");
}

}  // namespace
}  // namespace vrx
