// The Writer engine against a real headless office suite.
#include "OfficeFixtures.h"

#include "engines/ResultCodes.h"
#include "lobridge/OOWriterReplacer.h"
#include "lobridge/SuiteEngines.h"
#include "lobridge/SuiteTableSource.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vrx::lobridge {
namespace {

namespace fs = std::filesystem;
using test::World;

// A folder name with spaces, letters beyond ASCII and the characters a URL reserves.
const std::string kAwkwardFolder = "Ordner mit Leerzeichen/Größe ä #1%";

// Sorted because directory_iterator promises no order, which lets the tests compare with a fixed
// list. Names with a leading dot are included, so a leftover lock file would show up.
std::vector<std::string> folderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test works on copies in its own temporary folder, while the converted originals and the
// running suite come from World() and are shared. A test must therefore change only its copy.
class WriterEngine : public ::testing::Test {
protected:
    // Both the skip and a failed assertion leave SetUp early, and GoogleTest then does not run the
    // test body. World() is reached only after the suite is known to be installed, and folder_ is
    // set only once there are fixtures to copy.
    void SetUp() override
    {
        if (!test::SuiteInstalled()) GTEST_SKIP() << "the office suite is not installed";
        ASSERT_FALSE(World().Odt.empty()) << "the fixtures could not be converted";
        folder_ = dir_ / kAwkwardFolder;
    }
    test::TempDir dir_;
    std::string folder_;
};

// The search ignores case, so it finds the four "Alpha" that the case-sensitive test below
// replaces and also the lower-case "alpha again": five in all. The write time is compared as well
// as the bytes, because storing identical content would leave the bytes equal and still touch the
// file.
TEST_F(WriterEngine, JustFindReportsSuccessAndNeverStores)
{
    const std::string path = test::CopyFixture(World().Odt, folder_, "Bericht ü #2.odt");
    const std::string before = test::readFile(path);
    const auto written = fs::last_write_time(path);
    const engines::TReplaceRequest req = test::ReplaceRequest("alpha", "", false);
    TOOWriterReplacer engine(nullptr, 128, &req, nullptr, World().Suite);

    EXPECT_EQ(engine.ProcessFile(path), engines::kResultSuccessful);
    EXPECT_EQ(engine.ReplaceCount, 5);   // body twice, header, footer, note
    EXPECT_EQ(engine.Stage, kWriterStageFinished);
    EXPECT_EQ(test::readFile(path), before);
    EXPECT_EQ(fs::last_write_time(path), written);
    // No backup, no lock file and no temporary file left next to it.
    EXPECT_EQ(folderNames(folder_), std::vector<std::string>{"Bericht ü #2.odt"});
}

TEST_F(WriterEngine, ReplacesThroughAPathWithSpacesAndLettersBeyondAscii)
{
    const std::string path = test::CopyFixture(World().Odt, folder_, "Bericht ü #2.odt");
    const std::string before = test::readFile(path);
    const engines::TReplaceRequest req = test::ReplaceRequest("Alpha", "Omega", true);
    TOOWriterReplacer engine(nullptr, 1, &req, nullptr, World().Suite);

    ASSERT_EQ(engine.ProcessFile(path), engines::kResultSuccessful);
    // One less than the five of the search that ignores case: "alpha again" does not match and has
    // to survive, which the count further down confirms.
    EXPECT_EQ(engine.ReplaceCount, 4);
    EXPECT_EQ(engine.Stage, kWriterStageFinished);
    EXPECT_EQ(test::CountInDocument(*World().Suite, path, "Omega"), 4);
    EXPECT_EQ(test::CountInDocument(*World().Suite, path, "Alpha"), 0);
    EXPECT_EQ(test::CountInDocument(*World().Suite, path, "alpha again"), 1);
    EXPECT_EQ(test::CountInDocument(*World().Suite, path, "Keep this line intact."), 1);
    // writer8 is the suite's filter name for OpenDocument text, so the result was stored in the
    // format it came in and not merely under the old extension.
    EXPECT_EQ(test::FilterOf(*World().Suite, path), "writer8");
    // The backup must hold the bytes from before the change, so they are read before the engine
    // runs.
    EXPECT_EQ(test::readFile(path + ".bak"), before);
    EXPECT_EQ(folderNames(folder_), (std::vector<std::string>{"Bericht ü #2.odt", "Bericht ü #2.odt.bak"}));
}

// One run that must not alter the file: the mode handed to the engine, the text to find and the
// result code expected back.
struct UntouchedCase {
    int mode;
    const char* find;
    int expected;
};

// Takes the skip check and the temporary folder from WriterEngine and adds the parameter, so these
// cases are skipped without a suite as well.
class WriterUntouched : public WriterEngine, public ::testing::WithParamInterface<UntouchedCase> {};

TEST_P(WriterUntouched, LeavesTheFileAsItWas)
{
    const std::string path = test::CopyFixture(World().Odt, folder_, "doc.odt");
    const std::string before = test::readFile(path);
    const engines::TReplaceRequest req = test::ReplaceRequest(GetParam().find, "x", true);
    TOOWriterReplacer engine(nullptr, GetParam().mode, &req, nullptr, World().Suite);
    EXPECT_EQ(engine.ProcessFile(path), GetParam().expected);
    EXPECT_EQ(test::readFile(path), before);
    // Neither a refused mode nor a search without a match may leave a ".bak" behind; a backup
    // belongs only to a file that was really changed.
    EXPECT_EQ(folderNames(folder_), std::vector<std::string>{"doc.odt"});
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WriterUntouched,
    ::testing::Values(UntouchedCase{4, "Head", engines::kResultNotSupported},    // insert to head
                      UntouchedCase{64, "Foot", engines::kResultNotSupported},   // insert to foot
                      UntouchedCase{32, "Alpha", engines::kResultNotSupported},  // insert between
                      UntouchedCase{1, "Zeta", engines::kResultUnchanged},
                      // Only resembles "Alpha": a similarity search would have changed it.
                      UntouchedCase{1, "Alpa", engines::kResultUnchanged}));

// Only the matching part of a cell changes: " one" and " two" stay beside the new word, and cells
// without a match, such as 42 and ID-007, keep their text. The file is read back through
// TSuiteTableSource, which hands out one row of three columns per call, in sheet order.
TEST_F(WriterEngine, SpreadsheetsChangeTheOccurrencesInsideTheirCells)
{
    const std::string path = test::CopyFixture(World().Ods, folder_, "sheet.ods");
    const engines::TReplaceRequest req = test::ReplaceRequest("alpha", "Omega", false);
    TOOWriterReplacer engine(nullptr, 1, &req, nullptr, World().Suite);
    ASSERT_EQ(engine.ProcessFile(path), engines::kResultSuccessful);
    EXPECT_EQ(engine.ReplaceCount, 2);

    TSuiteTableSource rows(World().Suite);
    ASSERT_TRUE(rows.OpenTable(path));
    std::string a, b, c;
    ASSERT_TRUE(rows.ReadRow(a, b, c));
    EXPECT_EQ(a + "|" + b + "|" + c, "Omega one|42|ID-007");
    ASSERT_TRUE(rows.ReadRow(a, b, c));
    EXPECT_EQ(a + "|" + b, "beta|Omega two");
}

// The three rows run in one pass over each document, and the count is their sum: four "Alpha", one
// "fox" and one "Keep" make 6. Replacing and inserting meet in one sentence, where "Alpha fox"
// becomes "Omega red fox".
TEST_F(WriterEngine, BatchRowsKeepTheirKindInSuiteDocuments)
{
    const std::string odt = test::CopyFixture(World().Odt, folder_, "table run.odt");
    const std::string doc = test::CopyFixture(World().Doc, folder_, "table run.doc");
    batch::TBatchBlock block(3);
    block[0] = {true, "Alpha", "Omega", batch::ReplaceKind::Replace};
    // The inserted text brings its own trailing space, since nothing is added between it and the
    // match. The "!" in the next row likewise lands directly behind "Keep".
    block[1] = {false, "fox", "red ", batch::ReplaceKind::InsertBefore};
    block[2] = {true, "Keep", "!", batch::ReplaceKind::InsertAfter};
    TSuiteBatchEngines engines(nullptr, false, nullptr, nullptr, World().Suite);
    for (const std::string& path : {odt, doc}) {
        std::int64_t count = 0;
        int extra = 0;
        // The caller states the kind, so it has to be picked to fit each path; the same block and
        // the same engines object serve both documents.
        const jobs::TDocumentKind kind = path == odt ? jobs::TDocumentKind::Writer : jobs::TDocumentKind::Word;
        ASSERT_EQ(engines.ProcessFile(kind, path, block, 3, count, extra), engines::kResultSuccessful) << path;
        EXPECT_EQ(count, 6) << path;
        EXPECT_EQ(test::CountInDocument(*World().Suite, path, "The Omega red fox jumps."), 1) << path;
        EXPECT_EQ(test::CountInDocument(*World().Suite, path, "Keep! this line intact."), 1) << path;
    }
    // A kind the suite does not take, with no engines behind it, is not supported.
    std::int64_t count = 0;
    int extra = 0;
    // TDocumentKind::Word was accepted for the .doc file above, so the kind alone does not decide.
    // The file x.docx is never created, so the answer cannot come from its content either.
    EXPECT_EQ(engines.ProcessFile(jobs::TDocumentKind::Word, folder_ + "/x.docx", block, 3, count, extra),
              engines::kResultNotSupported);
}

}  // namespace
}  // namespace vrx::lobridge
