/*
 * Fixes the exact strings shown to the user: grouped file sizes, recased names, name and extension
 * parts, and paths or texts cut to a width. Each test feeds plain values to a function and
 * compares the returned string, with no state shared between tests. The width tests hand in
 * byteWidth as the measuring function, so an expected result can be checked by counting bytes. The
 * folder steps seen in the path shortening follow the same "..." pattern that the CutFirstFolder
 * tests walk through one call at a time.
 */
#include "core/DisplayTexts.h"
#include "core/TextFitting.h"

#include <gtest/gtest.h>

#include <climits>

namespace vrx {
namespace {

TEST(FormatFileSize, GroupsDigitsByThree)
{
    struct Case {
        // The halves count only when size is 0: high 1 and low 0 then give 1 * 2^32 = 4 294 967
        // 296. LLONG_MIN has no positive counterpart in 64 bits, so a formatter that simply
        // negated the size would fail on that row.
        std::uint32_t high, low;
        std::int64_t size;
        const char* text;
    } const cases[] = {
        {0, 0, 0, "0"},
        {0, 0, 999, "999"},
        {0, 0, 1000, "1 000"},
        {0, 0, 1234567, "1 234 567"},
        {0, 0, 12345678901LL, "12 345 678 901"},
        {0, 0, 1000000000, "1 000 000 000"},
        {0, 0, -1234, "-1 234"},
        {0, 0, -999, "-999"},
        {1, 0, 0, "4 294 967 296"},
        {0, 4096, 0, "4 096"},
        {7, 7, 5, "5"},   // a non-zero size wins over the halves
        {0, 0, LLONG_MIN, "-9 223 372 036 854 775 808"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFileSize(c.high, c.low, c.size), c.text) << c.text;
}

TEST(NameCase, ProperPathCaseAndNormalizeNameCase)
{
    EXPECT_EQ(ProperPathCase("/HOME/MY FILES/SOME APP"), "/Home/My files/Some app");
    // A letter stays a capital only right after a slash, so the first folder of a relative path
    // becomes all lower case.
    EXPECT_EQ(ProperPathCase("DOCS/A"), "docs/A");
    EXPECT_EQ(ProperPathCase("/ÉTÉ/ÄPFEL"), "/Été/Äpfel");
    // The empty part between two slashes is kept, not collapsed.
    EXPECT_EQ(ProperPathCase("dir//x"), "dir//X");
    EXPECT_EQ(ProperPathCase(""), "");

    EXPECT_EQ(NormalizeNameCase("README.TXT"), "Readme.txt");
    EXPECT_EQ(NormalizeNameCase("ReadMe.TXT"), "ReadMe.TXT");
    EXPECT_EQ(NormalizeNameCase("ÄPFEL.TXT"), "Äpfel.txt");
    EXPECT_EQ(NormalizeNameCase("123"), "123");
    EXPECT_EQ(NormalizeNameCase("àb"), "àb");   // a Latin small letter keeps the name
    EXPECT_EQ(NormalizeNameCase("àÉ"), "Àé");   // no 'a'..'z': normalised
}

TEST(NameParts, SplitAtTheLastDot)
{
    // The split looks for the last dot of the whole string and does not stop at a slash:
    // "dir.d/file" gives "dir" and "d/file". A caller that has a path must therefore cut it down
    // to the bare name first.
    struct Case {
        const char* s;
        const char* name;
        const char* ext;
    } const cases[] = {
        {"archive.tar.gz", "archive.tar", "gz"},
        {".profile", "", "profile"},
        {"README", "README", ""},
        {"trailing.", "trailing", ""},
        {"dir.d/file", "dir", "d/file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameWithoutExt(c.s), c.name) << c.s;
        EXPECT_EQ(ExtWithoutDot(c.s), c.ext) << c.s;
    }
}

TEST(CutFirstFolder, DropsOneFolderPerStep)
{
    std::vector<std::string> steps;
    std::string dir = "/a/b/c/";
    // The loop ends only at the empty string, so a step that returned its input unchanged would
    // hang the test.
    while (!dir.empty()) {
        dir = CutFirstFolder(dir);
        steps.push_back(dir);
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"/.../b/c/", "/.../c/", "/.../", "/", ""}));
    EXPECT_EQ(CutFirstFolder(""), "");
    // Without a leading slash the shortened path gets none either.
    EXPECT_EQ(CutFirstFolder("a/b/"), ".../b/");
    EXPECT_EQ(CutFirstFolder(".../b/"), ".../");
}

// Hidden folders start with "." too; a step must drop exactly one of them, not four bytes.
TEST(CutFirstFolder, KeepsHiddenFoldersIntact)
{
    EXPECT_EQ(CutFirstFolder("/.a/b/"), "/.../b/");
    EXPECT_EQ(CutFirstFolder("/.config/x/"), "/.../x/");
    // The old "..." and the folder behind it go in one step, and a single new "..." stands for
    // both.
    EXPECT_EQ(CutFirstFolder("/.../.ab/c/"), "/.../c/");
}

// One pixel per byte keeps the expected widths readable.
int byteWidth(std::string_view text) { return static_cast<int>(text.size()); }

TEST(ShortenPathToWidth, ShortensFolderByFolderDownToTheName)
{
    // The path is 23 bytes long. At 22 the first cut just fits (4 + 5 + 4 + 9 bytes); at 21 it
    // does not, and the next one with 17 bytes is taken. The bare name is the last resort and
    // comes back even when it is too wide, as at width 1.
    const std::string path = "/home/user/app/file.txt";
    struct Case {
        int width;
        const char* result;
    } const cases[] = {
        {100, "/home/user/app/file.txt"},
        {23, "/home/user/app/file.txt"},
        {22, "/.../user/app/file.txt"},
        {21, "/.../app/file.txt"},
        {16, "/.../file.txt"},
        {12, ".../file.txt"},
        {11, "file.txt"},
        {1, "file.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortenPathToWidth(path, byteWidth, c.width), c.result) << c.width;

    EXPECT_EQ(ShortenPathToWidth("/x", byteWidth, 0), "/x");
    EXPECT_EQ(ShortenPathToWidth("/file", byteWidth, 0), "file");
    EXPECT_EQ(ShortenPathToWidth("name.txt", byteWidth, 0), "name.txt");
    // ".../dir/f" would take 9 bytes, one too many, so the second folder goes as well.
    EXPECT_EQ(ShortenPathToWidth("rel/dir/f", byteWidth, 8), ".../f");
}

TEST(FitTextToWidth, CutsAtWholeCharactersAndAppendsDots)
{
    EXPECT_EQ(FitTextToWidth("abcdef", byteWidth, 6), "abcdef");
    // The dots are not counted in the width: the result is 7 bytes wide for a limit of 5. A caller
    // must leave room for them itself.
    EXPECT_EQ(FitTextToWidth("abcdef", byteWidth, 5), "abcde..");
    EXPECT_EQ(FitTextToWidth("abcdef", byteWidth, 0), "..");
    EXPECT_EQ(FitTextToWidth("", byteWidth, 0), "");
    // "é" is two bytes: at width 2 only "a" fits, never half of the "é".
    EXPECT_EQ(FitTextToWidth("aéb", byteWidth, 2), "a..");
    EXPECT_EQ(FitTextToWidth("aéb", byteWidth, 3), "aé..");
}

}  // namespace
}  // namespace vrx
