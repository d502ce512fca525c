// What the suite's engines do to the text they find: several occurrences in one paragraph,
// cell or shape, every mode, formulas, and documents the suite itself cannot take.
#include "OfficeFixtures.h"

#include "documents/DocumentEdit.h"
#include "engines/ResultCodes.h"
#include "jobs/Replacer.h"
#include "lobridge/OOWriterReplacer.h"
#include "lobridge/SuiteCellReplacer.h"
#include "lobridge/SuiteEngines.h"
#include "lobridge/SuiteTableSource.h"
#include "lobridge/SuiteWordReplacer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vrx::lobridge {
namespace {

namespace fs = std::filesystem;
using test::World;

// The first text holds "ab" three times; the second does not hold it at all and so shows that text
// without a match stays as it is.
const std::vector<std::string> kTexts = {"ab ab ab", "Ein Projekt, zwei Projekte"};

// The documents of this file, converted once: each kind holds kTexts in two paragraphs,
// cells or slides; the commented ones have a comment on their first paragraph.
struct EditWorld {
    test::TempDir Dir;
    std::string Odt, Ods, Odp, Xls, CommentOdt, CommentDoc, CommentRtf;
};
// The paths are filled in only after every conversion has worked, so one path that is not empty
// stands for all seven. After a failure they all stay empty, and the attempt is not repeated.
const EditWorld& Edits()
{
    static EditWorld world;
    // A second static runs the conversion exactly once, on the first call. It must come after
    // world, which the lambda fills.
    static const bool made = [] {
        EditWorld& w = world;
        if (!test::SuiteInstalled()) return false;
        test::TextFixture text;
        text.Paragraphs = kTexts;
        const std::string fodt = w.Dir.write("src/texts.fodt", test::FlatText(text));
        // "Alpha" is here twice, once as the result of a formula and once as plain text, and both
        // numbers contain a 4; the formula and number tests below depend on this.
        const std::string fods = w.Dir.write(
            "src/cells.fods", test::FlatSheet({{kTexts[0], "=Alpha by formula", "#42"}, {kTexts[1], "Alpha", "#4.5"}}));
        const std::string fodp = w.Dir.write("src/shapes.fodp", test::FlatPresentation(kTexts));
        test::TextFixture commented;
        commented.Paragraphs = {"Alpha one, Alpha two"};
        commented.Comment = "Alpha in the comment";
        const std::string fcomment = w.Dir.write("comment/commented.fodt", test::FlatText(commented));
        const auto odt = test::ConvertFiles({fodt}, "odt");
        const auto ods = test::ConvertFiles({fods}, "ods");
        const auto xls = test::ConvertFiles({fods}, "xls");
        const auto odp = test::ConvertFiles({fodp}, "odp");
        const auto codt = test::ConvertFiles({fcomment}, "odt");
        const auto cdoc = test::ConvertFiles({fcomment}, "doc");
        const auto crtf = test::ConvertFiles({fcomment}, "rtf");
        // All lists are checked before the first path is stored, which also makes taking element 0
        // of each valid.
        for (const auto* list : {&odt, &ods, &xls, &odp, &codt, &cdoc, &crtf})
            if (list->empty()) return false;
        w.Odt = odt[0];
        w.Ods = ods[0];
        w.Xls = xls[0];
        w.Odp = odp[0];
        w.CommentOdt = codt[0];
        w.CommentDoc = cdoc[0];
        w.CommentRtf = crtf[0];
        return true;
    }();
    (void)made;
    return world;
}

// The rule every mode follows: the occurrences, left to right and not overlapping, each
// acted on where it was found.
std::string byRule(const std::string& text, const std::string& find, const std::string& with, int mode, int& count)
{
    std::string out;
    // The count is set anew on each call, not added to, so a caller with several texts sums it up
    // itself.
    count = 0;
    size_t at = 0;
    // The search goes on in the source text right behind the last hit, so inserted text is never
    // searched again. For "ab ab ab" and "XYZ" the hits are at 0, 3 and 6: replacing gives "XYZ
    // XYZ XYZ", inserting after gives "abXYZ abXYZ abXYZ". The find text must not be empty, or the
    // position would never advance.
    for (size_t hit = text.find(find); hit != std::string::npos; hit = text.find(find, at)) {
        out.append(text, at, hit - at);
        ++count;
        switch (mode) {
        case documents::kModeReplace: out += with; break;
        case documents::kModeDelete: break;
        case documents::kModeInsertAfter: out += find + with; break;
        case documents::kModeInsertBefore: out += with + find; break;
        // Counting only puts the found text back, so the result equals the input.
        default: out += find;
        }
        at = hit + find.size();
    }
    // Adds what follows the last hit: the whole text if there was none, nothing if the hit ended
    // the text.
    return out + text.substr(at);
}

// The shown texts of the first column of a workbook's active sheet, down to its first empty row.
std::vector<std::string> firstColumn(const std::string& path)
{
    TSuiteTableSource rows(World().Suite);
    std::vector<std::string> cells;
    // A workbook that does not open gives an empty list, which then fails the caller's comparison
    // with the expected cells.
    if (!rows.OpenTable(path)) return cells;
    std::string a, b, c;
    while (rows.ReadRow(a, b, c)) cells.push_back(a);
    return cells;
}

// The name serves both as part of the folder for the copy and in the failure messages.
struct ModeCase {
    const char* name;
    int mode;
};
const ModeCase kModes[] = {{"replace", documents::kModeReplace},
                           {"delete", documents::kModeDelete},
                           {"insert after", documents::kModeInsertAfter},
                           {"insert before", documents::kModeInsertBefore},
                           {"count", documents::kModeJustFind}};
// Replacing and inserting make the text longer, deleting shorter.
const std::pair<std::string, std::string> kFinds[] = {{"ab", "XYZ"}};

class SuiteEdits : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::SuiteInstalled()) GTEST_SKIP() << "the office suite is not installed";
        // Checking one path is enough, as Edits() sets either all of them or none.
        ASSERT_FALSE(Edits().Odt.empty()) << "the fixtures could not be converted";
    }
    test::TempDir dir_;
};

TEST_F(SuiteEdits, SeveralOccurrencesInOneParagraphCellOrShapeInEveryMode)
{
    for (const std::string* fixture : {&Edits().Odt, &Edits().Ods, &Edits().Odp}) {
        const std::string extension = fs::path(*fixture).extension().string();
        for (const ModeCase& mode : kModes) {
            for (const auto& [find, with] : kFinds) {
                const std::string what = extension + " " + mode.name + " " + find + " -> " + with;
                // Every combination gets a fresh copy, in a folder named after mode and
                // replacement, because a file already changed by one mode would no longer hold the
                // text the next one expects.
                const std::string path =
                    test::CopyFixture(*fixture, dir_ / (std::string(mode.name) + " " + with), "doc" + extension);
                const engines::TReplaceRequest req = test::ReplaceRequest(find, with, true);
                TOOWriterReplacer engine(nullptr, mode.mode, &req, nullptr, World().Suite);
                engine.CreateBackup = false;
                const int result = engine.ProcessFile(path);
                int expectedCount = 0, total = 0;
                std::vector<std::string> expected;
                for (const std::string& text : kTexts) {
                    // The three hits of the first text and none in the second make a total of 3,
                    // and the engine must report it in every mode, including the one that only
                    // counts.
                    expected.push_back(byRule(text, find, with, mode.mode, expectedCount));
                    total += expectedCount;
                }
                EXPECT_EQ(result, engines::kResultSuccessful) << what;
                EXPECT_EQ(engine.ReplaceCount, total) << what;
                if (extension == ".ods") {
                    // A sheet can be compared cell by cell, in order, which also shows that no row
                    // was lost or added.
                    EXPECT_EQ(firstColumn(path), expected) << what;
                } else {
                    // Text documents and slides are searched for each expected text instead.
                    // Deleting leaves just the two spaces of "ab ab ab", and even that must be
                    // found exactly once.
                    for (const std::string& text : expected)
                        EXPECT_EQ(test::CountInDocument(*World().Suite, path, text), 1) << what << ": " << text;
                }
            }
        }
    }
}

TEST_F(SuiteEdits, FormulasAreCountedButNeverChanged)
{
    for (const std::string* fixture : {&Edits().Ods, &Edits().Xls}) {
        const std::string extension = fs::path(*fixture).extension().string();
        const std::string countPath = test::CopyFixture(*fixture, dir_ / "count", "book" + extension);
        const std::string replacePath = test::CopyFixture(*fixture, dir_ / "replace", "book" + extension);
        const engines::TReplaceRequest req = test::ReplaceRequest("Alpha", "Omega", true);
        // Counting sees the formula's result and the plain text, hence 2; replacing may touch only
        // the plain text, hence 1. Each mode has its own copy, so the order of the two does not
        // matter.
        for (const auto& [path, mode, count] :
             {std::tuple{countPath, documents::kModeJustFind, 2}, std::tuple{replacePath, documents::kModeReplace, 1}}) {
            int result = 0, found = 0;
            // The two formats go through different engines, and both must keep the same rule about
            // formulas.
            if (extension == ".ods") {
                TOOWriterReplacer engine(nullptr, mode, &req, nullptr, World().Suite);
                result = engine.ProcessFile(path);
                found = engine.ReplaceCount;
            } else {
                TSuiteCellReplacer engine(TSuiteCellReplacer::Kind::Workbook, nullptr, mode, &req, false, 0, World().Suite);
                result = engine.ProcessFile(path);
                found = engine.ReplaceCount;
            }
            EXPECT_EQ(result, engines::kResultSuccessful) << path;
            EXPECT_EQ(found, count) << path;
        }
        // The formula still gives its own result; the plain text cell changed.
        TSuiteTableSource rows(World().Suite);
        // The rows come in sheet order: the first has the formula in its second column, the second
        // the plain text.
        ASSERT_TRUE(rows.OpenTable(replacePath));
        std::string a, b, c;
        ASSERT_TRUE(rows.ReadRow(a, b, c));
        EXPECT_EQ(b, "Alpha by formula") << extension;
        ASSERT_TRUE(rows.ReadRow(a, b, c));
        EXPECT_EQ(b, "Omega") << extension;
    }
}

TEST_F(SuiteEdits, ANumberChangedIntoWhatLooksLikeAFormulaBecomesText)
{
    const std::string path = test::CopyFixture(Edits().Xls, dir_.path(), "book.xls");
    // The cells 42 and 4.5 turn into "=1+2" and "=1+.5". The table source gives a formula's
    // result, so a cell taken as a formula would read 3 or 1.5 here; getting the typed characters
    // back shows that it holds text.
    const engines::TReplaceRequest req = test::ReplaceRequest("4", "=1+", true);
    TSuiteCellReplacer engine(TSuiteCellReplacer::Kind::Workbook, nullptr, documents::kModeReplace, &req, false, 0,
                              World().Suite);
    ASSERT_EQ(engine.ProcessFile(path), engines::kResultSuccessful);
    TSuiteTableSource rows(World().Suite);
    ASSERT_TRUE(rows.OpenTable(path));
    std::string a, b, c;
    ASSERT_TRUE(rows.ReadRow(a, b, c));
    EXPECT_EQ(c, "=1+2");
    ASSERT_TRUE(rows.ReadRow(a, b, c));
    EXPECT_EQ(c, "=1+.5");
}

// Documents with comments crash the suite's headless packages as soon as they are shown.
TEST_F(SuiteEdits, ADocumentThatCrashesTheSuiteFailsAloneAndLeavesNoLock)
{
    struct Entry {
        std::string fixture, name;
        bool commented;
    };
    // Plain documents follow crashing ones, once after a single crash and once after two in a row,
    // so their success shows that the run recovers each time.
    const std::vector<Entry> entries = {{Edits().CommentOdt, "1 commented.odt", true},
                                        {World().Odt, "2 plain.odt", false},
                                        {Edits().CommentDoc, "3 commented.doc", true},
                                        {Edits().CommentRtf, "4 commented.rtf", true},
                                        {World().Doc, "5 plain.doc", false}};
    // The worker pulls files until OnGetNextFile returns false. Results are appended as they
    // arrive, so index i in rows and reasons belongs to files[i].
    struct Host final : jobs::TReplacerHost {
        std::vector<std::string> files;
        std::vector<std::pair<int, std::int32_t>> rows;
        std::vector<std::string> reasons;
        size_t next = 0;
        bool OnGetNextFile(TChosenFile& item) override
        {
            if (next >= files.size()) return false;
            item.folder = fs::path(files[next]).parent_path().string();
            // The index moves on only here, after the folder was read with the same value;
            // advancing it earlier would pair the folder of one file with the name of another.
            item.name = fs::path(files[next++]).filename().string();
            return true;
        }
        void OnFileStatus(const TFileResult&) override {}
        void OnFileResult(const jobs::TFileReport& r) override
        {
            rows.emplace_back(r.Status, r.Count);
            reasons.push_back(r.Reason.Text);
        }
    } host;
    std::vector<std::string> before;
    for (const Entry& e : entries) {
        host.files.push_back(test::CopyFixture(e.fixture, dir_.path(), e.name));
        // The bytes are kept from before the run, to show later that a failed file was not
        // altered.
        before.push_back(test::readFile(host.files.back()));
    }
    jobs::TReplaceJob job;
    job.Request.CaseSensitive = true;
    job.Request.Find = "Alpha";
    job.Request.Replace = "Omega";
    job.CreateBackup = false;
    // This test crashes its suite on purpose, so it uses one of its own and leaves the shared one
    // in World() alone.
    const auto suite = std::make_shared<OfficeSuite>();
    {
        // The block destroys the worker before the results and the folder are looked at.
        jobs::TReplacer worker(host, job, nullptr, WithOfficeSuite({}, suite));
        worker.Execute();
    }
    ASSERT_EQ(host.rows.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].commented) {
            EXPECT_EQ(host.rows[i].first, engines::kResultFailed) << entries[i].name;
            // The reason is checked as well as the status, since a file could fail for some other
            // cause than the crash.
            EXPECT_EQ(host.reasons[i], kSuiteCrashed) << entries[i].name;
            // Comparing inside EXPECT_TRUE keeps a failure from printing two whole documents.
            EXPECT_TRUE(test::readFile(host.files[i]) == before[i]) << entries[i].name;
        } else {
            // The plain documents hold "Alpha" in body, header, footer and note, which gives 4.
            EXPECT_EQ(host.rows[i], std::make_pair(int(engines::kResultSuccessful), std::int32_t(4))) << entries[i].name;
        }
    }
    // The suite marks an open document with a file whose name starts with ".~lock."; one left
    // behind by a crash would make the document look in use.
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        EXPECT_EQ(entry.path().filename().string().rfind(".~lock.", 0), std::string::npos) << entry.path();

}

}  // namespace
}  // namespace vrx::lobridge
