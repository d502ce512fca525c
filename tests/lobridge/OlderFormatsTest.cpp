// The older Word, Excel and PowerPoint formats through the office suite: changed in place, saved
// back in their own format, with the rest of the document intact.
#include "OfficeFixtures.h"

#include "core/UserParameters.h"
#include "engines/ResultCodes.h"
#include "lobridge/SuiteCellReplacer.h"
#include "lobridge/SuiteTableSource.h"
#include "lobridge/SuiteWordReplacer.h"
#include "tables/LoadTable.h"

#include <gtest/gtest.h>

namespace vrx::lobridge {
namespace {

using test::World;

// Every binary file of these formats starts with the compound-file signature.
bool isCompoundFile(const std::string& path)
{
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test: a file that is shorter or begins otherwise gives npos and false.
    return test::readFile(path).rfind("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 0) == 0;
}

// The engines save in place, so each test works on a copy in its own dir_ and leaves the shared
// fixtures of World() as they were for the next test.
class OlderFormats : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip has to come before World(), whose fixtures are made with the suite's own
        // converter. Skipping or failing here also keeps the test body from running.
        if (!test::SuiteInstalled()) GTEST_SKIP() << "the office suite is not installed";
        ASSERT_FALSE(World().Doc.empty() || World().Xls.empty() || World().Ppt.empty());
    }
    test::TempDir dir_;
};

TEST_F(OlderFormats, WordDocumentRoundTripInEveryStory)
{
    const std::string path = test::CopyFixture(World().Doc, dir_.path(), "letter.doc");
    // "Alpha" stands once each in body, header, footer and note, which makes the 4 below. "^&"
    // puts the found text back, so each becomes "[Alpha]".
    const engines::TReplaceRequest req = test::ReplaceRequest("Alpha", "[^&]", true);
    // With no parameters given, the engine covers headers, footers and notes and leaves a backup;
    // the checks below rely on both.
    TSuiteWordReplacer engine(nullptr, 1, &req, nullptr, World().Suite);
    ASSERT_EQ(engine.ProcessFile(path), engines::kResultSuccessful);
    EXPECT_EQ(engine.ReplaceCount, 4);

    OfficeSuite& suite = *World().Suite;
    EXPECT_TRUE(isCompoundFile(path));
    EXPECT_EQ(test::FilterOf(suite, path), "MS Word 97");
    EXPECT_EQ(test::CountInDocument(suite, path, "[Alpha]"), 4);
    // The total of 4 does not tell where the matches are, so the header and the note are also
    // counted by story.
    EXPECT_EQ(test::CountInDocument(suite, path, "[Alpha] header", true, kStoryHeadersFooters), 1);
    EXPECT_EQ(test::CountInDocument(suite, path, "[Alpha] note", true, kStoryNotes), 1);
    EXPECT_EQ(test::CountInDocument(suite, path, "Keep this line intact."), 1);
    // The lower-case line must survive, because the request is case sensitive.
    EXPECT_EQ(test::CountInDocument(suite, path, "alpha again"), 1);
    EXPECT_TRUE(isCompoundFile(path + ".bak"));
}

TEST_F(OlderFormats, WordPassesFollowTheOptions)
{
    const std::string path = test::CopyFixture(World().Doc, dir_.path(), "letter.doc");
    TUserParameters parameters;
    // With both options off only the body is left to change: 1 replacement there, and the 3 in
    // header, footer and note stay "Alpha".
    parameters.SetValue("MSWORD_REPLACE_IN_HEADERSFOOTERS", "0");
    parameters.SetValue("MSWORD_REPLACE_IN_FOOTNOTES", "0");
    parameters.SetValue("CreateBackUpCopy", "0");
    const engines::TReplaceRequest req = test::ReplaceRequest("Alpha", "Omega", true);
    TSuiteWordReplacer engine(nullptr, 1, &req, &parameters, World().Suite);
    ASSERT_EQ(engine.ProcessFile(path), engines::kResultSuccessful);
    EXPECT_EQ(engine.ReplaceCount, 1);
    EXPECT_EQ(test::CountInDocument(*World().Suite, path, "Omega fox"), 1);
    EXPECT_EQ(test::CountInDocument(*World().Suite, path, "Alpha", true, kStoryHeadersFooters | kStoryNotes), 3);
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
}

TEST_F(OlderFormats, WordEngineInsertsAtTheHead)
{
    const std::string path = test::CopyFixture(World().Doc, dir_.path(), "letter.doc");
    // In this mode the find text is what gets inserted, not something to look for; the replacement
    // stays empty.
    const engines::TReplaceRequest req = test::ReplaceRequest("Heading: ", "", true);
    TSuiteWordReplacer engine(nullptr, 4, &req, nullptr, World().Suite);
    ASSERT_EQ(engine.ProcessFile(path), engines::kResultSuccessful);
    EXPECT_EQ(test::CountInDocument(*World().Suite, path, "Heading: The Alpha fox"), 1);
}

TEST_F(OlderFormats, WorkbookRoundTripKeepsTheOtherCells)
{
    const std::string path = test::CopyFixture(World().Xls, dir_.path(), "book.xls");
    // Case is ignored when searching, but the replacement goes in exactly as written, so the cells
    // read "Omega", not "omega".
    const engines::TReplaceRequest req = test::ReplaceRequest("alpha", "Omega", false);
    TSuiteCellReplacer engine(TSuiteCellReplacer::Kind::Workbook, nullptr, 1, &req, true, 0, World().Suite);
    ASSERT_EQ(engine.ProcessFile(path), engines::kResultSuccessful);
    EXPECT_EQ(engine.ReplaceCount, 2);
    EXPECT_TRUE(isCompoundFile(path));
    EXPECT_EQ(test::FilterOf(*World().Suite, path), "MS Excel 97");

    // Reading the saved file back as a table checks what reached the disk, not what the engine
    // reports. Cells come as shown text: the number 42 as "42", an empty third cell as nothing
    // after the last bar.
    TSuiteTableSource rows(World().Suite);
    ASSERT_TRUE(rows.OpenTable(path));
    std::vector<std::string> seen;
    std::string a, b, c;
    while (rows.ReadRow(a, b, c)) seen.push_back(a + "|" + b + "|" + c);
    EXPECT_EQ(seen, (std::vector<std::string>{"Omega one|42|ID-007", "beta|Omega two|", "Keep|3.5|x"}));
}

TEST_F(OlderFormats, PresentationRoundTrip)
{
    const std::string path = test::CopyFixture(World().Ppt, dir_.path(), "talk.ppt");
    const engines::TReplaceRequest req = test::ReplaceRequest("Alpha", "Omega", true);
    TSuiteCellReplacer engine(TSuiteCellReplacer::Kind::Presentation, nullptr, 1, &req, false, 0, World().Suite);
    ASSERT_EQ(engine.ProcessFile(path), engines::kResultSuccessful);
    EXPECT_EQ(engine.ReplaceCount, 1);
    EXPECT_TRUE(isCompoundFile(path));
    EXPECT_EQ(test::FilterOf(*World().Suite, path), "MS PowerPoint 97");
    EXPECT_EQ(test::CountInDocument(*World().Suite, path, "Omega slide"), 1);
    EXPECT_EQ(test::CountInDocument(*World().Suite, path, "Second slide"), 1);
}

TEST_F(OlderFormats, TableImportReadsAWorkbookToItsFirstEmptyRow)
{
    // LoadTable is not handed a suite, so the reader has to be registered before the call.
    RegisterSuiteTableReader();
    tables::TReplacementTable table;
    const tables::TableError error = tables::LoadTable(World().TableXls, table);
    ASSERT_TRUE(error.ok()) << error.text;
    EXPECT_EQ(table.findList, (std::vector<std::string>{"Alpha", "beta"}));
    // The empty replacement is kept as an entry of its own. Dropping it would shift the lists
    // against each other, since the same index in all three describes one rule.
    EXPECT_EQ(table.replaceList, (std::vector<std::string>{"Omega", ""}));
    // The size is asserted, not just expected, because the next lines index into the list.
    ASSERT_EQ(table.caseList.size(), 2u);
    EXPECT_TRUE(tables::IsSensitiveMark(table.caseList[0]));
    EXPECT_FALSE(tables::IsSensitiveMark(table.caseList[1]));
}

}  // namespace
}  // namespace vrx::lobridge
