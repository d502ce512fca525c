/*
 * Checks how the text of a target is split into a folder and a name mask, and how such a mask
 * turns an old name into a new one. ApplyNameMask is tested on strings alone. ResolveTarget is
 * tested against real folders, because the same last part can be a folder or a new name depending
 * on what exists. Both tests walk a table, and the masks expected from the second are of the kind
 * the first one applies.
 */
#include "fileops/NameMask.h"
#include "fileops/TargetResolution.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vrx::fileops {
namespace {

TEST(ApplyNameMask, MasksGiveTheExpectedNames)
{
    struct Case {
        const char* mask;
        const char* name;
        const char* expected;
    };
    // In "x?*.*" the x takes the place of h, the "?" lets e through and the star adds llo, so
    // hello.txt becomes xello.txt. A mask that ends in a dot, as "*." does, drops the extension.
    const Case cases[] = {
        {"", "report.txt", "report.txt"},
        {"*.*", "report.txt", "report.txt"},
        {"*.*", "README", "README"},            // no trailing dot appears
        {"*.*", "archive.tar.gz", "archive.tar.gz"},
        {"*.*", ".profile", ".profile"},
        {"*.bak", "report.txt", "report.bak"},
        {"*.bak", "README", "README.bak"},
        {"new.txt", "report.txt", "new.txt"},
        {"x?*.*", "hello.txt", "xello.txt"},    // the first character replaced
        {"??.*", "hello.txt", "he.txt"},
        {"?????????.*", "ab.txt", "ab.txt"},   // "?" past the end adds nothing
        {"*_old.*", "data.csv", "data_old.csv"},
        {"*.", "report.txt", "report"},
        {"*.?", "report.txt", "report.t"},
        {"*.*.bak", "a.tar.gz", "a.tar.gz.bak"},
    };
    for (const Case& c : cases) EXPECT_EQ(ApplyNameMask(c.mask, c.name), c.expected) << c.mask << " on " << c.name;
}

TEST(ResolveTarget, SplitsFolderAndMaskAndChecksTheFolder)
{
    vrx::test::TempDir dir;
    // The rows with "sub" and "existing" rely on these folders being there; without them the last
    // part would not be found as a folder.
    std::filesystem::create_directories(dir / "src/sub");
    std::filesystem::create_directories(dir / "dst/existing");
    const std::string src = dir / "src";
    const std::string dst = dir / "dst";
    struct Case {
        std::string text;
        std::string sourceFolder;
        bool valid;
        std::string folder;
        std::string mask;
    };
    const Case cases[] = {
        {dst + "/*.*", src, true, dst + "/", "*.*"},
        {dst + "/new.txt", src, true, dst + "/", "new.txt"},
        {dst + "/existing", src, true, dst + "/existing/", ""},   // an existing folder becomes the target
        {dst + "/exist*", src, true, dst + "/", "exist*"},         // a mask with wildcards is never a folder
        {dst, src, true, dir.path() + "/dst/", ""},
        {dst + "/missing/x.txt", src, false, "", ""},
        {"sub/", src, true, src + "/sub/", ""},                    // relative to the source folder
        {"sub", src, true, src + "/sub/", ""},
        {"renamed.txt", src, true, "", "renamed.txt"},             // a bare name: in place
        {"renamed.txt", "", true, "", "renamed.txt"},              // in place in the Basket too
        {"sub/x.txt", "", false, "", ""},                          // relative with no source folder
    };
    for (const Case& c : cases) {
        const ResolvedTarget r = ResolveTarget(c.text, c.sourceFolder);
        EXPECT_EQ(r.valid, c.valid) << c.text;
        if (!c.valid) {
            // A refused target has to name the folder at fault. Its folder and mask are not
            // compared, so those columns are left empty in the table.
            EXPECT_FALSE(r.badFolder.empty()) << c.text;
            continue;
        }
        // A resolved folder ends in "/". It is empty for a bare name, which leaves the file where
        // it is.
        EXPECT_EQ(r.folder, c.folder) << c.text;
        EXPECT_EQ(r.nameMask, c.mask) << c.text;
    }
}

}  // namespace
}  // namespace vrx::fileops
