// Documents the engines wrote must open in the office suite and show the new text. Runs only
// where LibreOffice is installed.
#include "documents/CellEngines.h"
#include "documents/DocumentEdit.h"
#include "documents/MSWordReplacer.h"
#include "engines/ResultCodes.h"

#include "documents/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

// POSIX leaves it to the program to declare this. It is handed to the spawned program so that it
// gets the same environment.
extern char** environ;

namespace vrx::documents {
namespace {

namespace fs = std::filesystem;

// Takes the first folder that has the program. An empty result means it is not installed, and
// SetUp then skips the test.
std::string officeProgram()
{
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/opt/libreoffice/program"})
        if (fs::exists(std::string(folder) + "/soffice")) return std::string(folder) + "/soffice";
    return {};
}

// Converts `path` headless into `outDir`; true when the program ran well.
bool convert(const std::string& program, const test::TempDir& dir, const std::string& path, const std::string& filter)
{
    // A profile inside the test's own folder keeps the run apart from the user's settings and from
    // an office that is already open, which could otherwise take over the request.
    const std::string profile = "-env:UserInstallation=file://" + dir.path() + "/profile";
    const std::string outDir = dir / "out";
    // The timeout command ends a hanging conversion after 180 seconds and then exits with a code
    // other than 0, so convert returns false instead of blocking the test run.
    std::vector<std::string> args{"timeout", "180", program, profile, "--headless", "--convert-to", filter,
                                  "--outdir", outDir, path};
    // The pointers lead into the strings of `args`, so `args` must not change or go away before
    // the spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp looks the command up in PATH and returns an error number, not -1, so anything
    // but 0 is a failure.
    if (posix_spawnp(&pid, "timeout", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

engines::TReplaceRequest request(const std::string& find, const std::string& replace)
{
    // The default options ignore case: "llo wor" below has to find "llo Wor".
    return engines::InitReplacerStructure(find, replace, engines::TRequestOptions{});
}

class LibreOfficeCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_ = officeProgram();
        // A skip in SetUp also keeps the test body from running, so the tests can rely on program_
        // being set.
        if (program_.empty()) GTEST_SKIP() << "LibreOffice is not installed";
    }
    std::string program_;
    test::TempDir dir_;
};

TEST_F(LibreOfficeCheck, WordDocumentShowsTheReplacedText)
{
    test::DocxSpec spec;
    // "Hello World" is split over three runs, and "llo Wor" touches all three.
    spec.body = "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Hel</w:t></w:r><w:r><w:t xml:space=\"preserve\">lo Wo</w:t></w:r>"
                "<w:r><w:t>rld</w:t></w:r></w:p>" + test::para("second &amp; line");
    const std::string path = dir_ / "letter.docx";
    test::writeZip(path, test::docxParts(spec));
    // "He" + "y <new> w" + "ld" gives "Hey <new> wld". The angle brackets must be escaped in the
    // XML, or the office could not read the part.
    const auto r = request("llo wor", "y <new> w");
    TMSWordReplacer engine(nullptr, kModeReplace, &r, nullptr);
    engine.CreateBackup = false;
    ASSERT_EQ(engine.ProcessFile(path), engines::kResultSuccessful);
    // A find text over two lines joins the paragraphs.
    const auto joined = request("wld\r\nsecond", "wld, second");
    TMSWordReplacer join(nullptr, kModeReplace, &joined, nullptr);
    join.CreateBackup = false;
    ASSERT_EQ(join.ProcessFile(path), engines::kResultSuccessful);
    ASSERT_TRUE(convert(program_, dir_, path, "txt:Text"));
    const std::string text = test::readFile(dir_ / "out/letter.txt");
    EXPECT_NE(text.find("Hey <new> wld, second & line"), std::string::npos) << text;
}

TEST_F(LibreOfficeCheck, WorkbookShowsTheReplacedCells)
{
    const std::string path = dir_ / "book.xlsx";
    // A1 takes its text from the shared strings, B1 is a number, and C1 is a formula over A1 with
    // a stored value. The protected second sheet uses the same shared string and must not make the
    // run fail.
    test::writeZip(path, test::xlsxParts({{"S", "<row r=\"1\">" + test::sharedCell("A1", 0) + "<c r=\"B1\"><v>123</v></c>"
                                                    "<c r=\"C1\" t=\"str\"><f>A1&amp;\"!\"</f><v>old cell!</v></c></row>"},
                                          {"P", "<row r=\"1\">" + test::sharedCell("A1", 0) + "</row>",
                                           "<sheetProtection sheet=\"1\"/>"}},
                                         {"old cell"}));
    const auto r = request("old", "new");
    TMSExcelReplacer engine(nullptr, kModeReplace, &r, false, 0);
    ASSERT_EQ(engine.ProcessFile(path), engines::kResultSuccessful);
    // Works on the file the first engine saved. The 2 inside the number 123 becomes a 5, so B1
    // shows 153.
    const auto r2 = request("2", "5");
    TMSExcelReplacer numbers(nullptr, kModeReplace, &r2, false, 0);
    ASSERT_EQ(numbers.ProcessFile(path), engines::kResultSuccessful);
    ASSERT_TRUE(convert(program_, dir_, path, "csv"));
    const std::string csv = test::readFile(dir_ / "out/book.csv");
    // The csv holds the first sheet. Its first row is cut at the line end, whichever kind that is.
    EXPECT_EQ(csv.substr(0, csv.find_first_of("\r\n")), "new cell,153,new cell!") << csv;
}

TEST_F(LibreOfficeCheck, PresentationShowsTheReplacedText)
{
    const std::string path = dir_ / "deck.pptx";
    test::writeZip(path, test::pptxParts({test::shape(test::slideParagraph("first draft"))}));
    const auto r = request("draft", "version");
    TMSPowerPointReplacer engine(nullptr, kModeReplace, &r, false, 0);
    ASSERT_EQ(engine.ProcessFile(path), engines::kResultSuccessful);
    ASSERT_TRUE(convert(program_, dir_, path, "odp"));
    // An odp file is a zip too, with the slide text in content.xml.
    const std::string content = test::readZip(dir_ / "out/deck.odp")["content.xml"];
    EXPECT_NE(content.find("first version"), std::string::npos);
}

}  // namespace
}  // namespace vrx::documents
