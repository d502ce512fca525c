// vrx replace and vrx batch with --dry-run and --diff, as a user runs them: the preview changes
// nothing, reports what the real run reports, and its diff, applied by patch -p0 to a copy of
// the tree, gives exactly what the real run gives.

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vrx::test::ErrorOutput;
namespace fs = std::filesystem;

std::string vrx() { return std::string(VRX_BINARY_DIR) + "/bin/vrx"; }

std::string quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs a shell command line in a folder; standard error dropped unless merged.
vrx::test::ProgramRun shell(const std::string& folder, const std::string& line, ErrorOutput errors = ErrorOutput::Dropped)
{
    return vrx::test::runProgram({"/bin/sh", "-c", "cd " + quote(folder) + " && " + line},
                                 {"LANG=C.UTF-8", "PATH=/usr/bin:/bin", "TMPDIR=/tmp"}, errors);
}

// Every file of a tree with its content (and the tree's own shape).
std::string snapshot(const std::string& root)
{
    std::vector<std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).string();
        entries.push_back(e.is_regular_file() ? rel + "=" + vrx::test::readFile(e.path().string()) : rel + "/");
    }
    std::sort(entries.begin(), entries.end());
    std::string all;
    for (const std::string& e : entries) all += e + "\n";
    return all;
}

void makeTree(const vrx::test::TempDir& dir, const std::string& root, std::mt19937& rng)
{
    const char* words[] = {"Haus", "haus", "maus", "Straße", "STRASSE", "ёлка", "x", "\r\n", "\n", " ", "über"};
    const char* names[] = {"a.txt", "b.txt", "sub/c.txt", "sub/deeper/d.md", "e.txt"};
    for (const char* name : names) {
        std::string content;
        const int n = static_cast<int>(rng() % 60);
        for (int k = 0; k < n; ++k) content += words[rng() % std::size(words)];
        dir.write(root + "/" + name, content);
    }
}

TEST(PreviewCommand, DiffAppliedByPatchEqualsTheRealRunAndThePreviewChangesNothing)
{
    std::mt19937 rng(19);
    const std::vector<std::vector<std::string>> runs = {
        {"replace", "--find", "haus", "--with", "Heim"},
        {"replace", "--find", "ёлка", "--with", "ель"},
        {"replace", "--find", "maus", "--mode", "delete"},
        {"replace", "--find", "x", "--with", "[", "--mode", "before", "--case"},
        {"replace", "--find", "\n", "--with", "¶", "--mode", "after"},
        {"batch", "--table", "TABLE"},
    };
    for (int round = 0; round < 5; ++round) {
        for (const auto& command : runs) {
            vrx::test::TempDir dir;
            makeTree(dir, "tree", rng);
            dir.write("table.rtbl", "haus=Heim\r\nStraße=Weg\r\nüber=unter\r\n");
            std::string args;
            for (const std::string& a : command) args += " " + quote(a == "TABLE" ? dir / "table.rtbl" : a);
            const std::string before = snapshot(dir / "tree");

            const auto preview = shell(dir.path(), vrx() + args + " --diff -r tree > preview.diff 2> preview.lines");
            ASSERT_EQ(snapshot(dir / "tree"), before) << args;   // nothing changed by the preview
            const auto real = shell(dir.path(), "cp -a tree copy && " + vrx() + args + " -r tree > real.lines");
            EXPECT_EQ(preview.status, real.status) << args;
            // The preview reports exactly what the run then reports (its totals too).
            EXPECT_EQ(vrx::test::readFile(dir / "preview.lines"), vrx::test::readFile(dir / "real.lines")) << args;

            const auto patched = shell(dir.path(), "rm -rf tree.real && mv tree tree.real && mv copy tree && patch -s -p0 < preview.diff",
                                       ErrorOutput::Merged);
            EXPECT_EQ(patched.status, 0) << patched.out << args;
            EXPECT_EQ(snapshot(dir / "tree"), snapshot(dir / "tree.real")) << args;
        }
    }
}

TEST(PreviewCommand, DocumentsSayTheyHaveNoDiffAndACopyThatCannotBeMadeFailsTheFile)
{
    vrx::test::TempDir dir;
    dir.write("t/notes.txt", "one two\n");
    dir.write("t/report.docx", "not really a package");
    const auto r = shell(dir.path(), vrx() + " replace --find one --with 1 --diff t/notes.txt t/report.docx 2>&1 >/dev/null");
    // The document's line says why it failed, then that it is a document.
    const size_t line = r.out.find("t/report.docx\t");
    ASSERT_NE(line, std::string::npos) << r.out;
    EXPECT_NE(r.out.substr(line, r.out.find('\n', line) - line).find("\t(document)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("t/notes.txt\t(document)"), std::string::npos) << r.out;

    // No room for the private copy: the file fails, and the original is never worked on instead.
    const auto noCopy = vrx::test::runProgram({vrx(), "replace", "--find", "one", "--with", "1", "--dry-run", dir / "t/notes.txt"},
                                              {"LANG=C.UTF-8", "TMPDIR=" + dir / "missing"}, ErrorOutput::Merged);
    EXPECT_EQ(noCopy.status, 1) << noCopy.out;
    EXPECT_EQ(vrx::test::readFile(dir / "t/notes.txt"), "one two\n");
}

}  // namespace
