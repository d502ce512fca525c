/*
 * Checks the plan made before a rename: the new name of each file, whether it conflicts with
 * something and with which entry of the list. Each test creates files in a temporary folder,
 * builds the settings from masks and compares the items PlanRenames returns. Most conflicts are
 * covered by one table, while longer lists, repeated files and letter case have tests of their
 * own. PlanRenames also accepts a function that says whether letter case is ignored, which lets
 * both kinds of file system be tested on one machine.
 */
#include "renamer/RenamePlan.h"

#include "RenameSupport.h"

#include <gtest/gtest.h>

namespace vrx {
namespace {

using test::TempDir;

// std::string can repeat a single char by itself, but "ä" takes two bytes and has to be appended
// as text.
std::string repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// One row of the table. expected and with run parallel to files, so all three need the same
// length.
struct PlanCase {
    const char* title;
    std::vector<std::string> files;      // in the list, in this order
    std::vector<std::string> bystanders; // present, not in the list
    std::string nameMask, extMask;
    std::int32_t start = 0, step = 0;
    std::string search, replace;
    std::int32_t caseMode = kCaseUnchanged;
    std::vector<TRenameConflict> expected;
    std::vector<std::size_t> with;       // conflictWith per file (kNoEntry when none)
};

TEST(PlanRenames, FindsEveryKindOfConflictBeforeAnythingMoves)
{
    using C = TRenameConflict;
    // Also used where a bystander blocks the name, since a file outside the list has no index to
    // point to.
    const std::size_t none = kNoEntry;
    // In the blocked chain f1 wants f2 and f2 wants f3, which exists. f2 therefore stays, and so
    // f1 is blocked as well, by entry 1. For the length limit bytes count: 128 times "ä" is 256
    // bytes before the extension, while 251 letters plus ".txt" make exactly 255.
    const std::vector<PlanCase> cases = {
        {"two files to one name", {"a.txt", "b.txt"}, {}, "same", "[E]", 0, 0, "", "", 1,
         {C::None, C::SameNewName}, {none, 0}},
        {"new name taken by a bystander", {"a.txt"}, {"x.txt"}, "x", "[E]", 0, 0, "", "", 1, {C::TargetExists}, {none}},
        {"chain f1->f2->f3 is fine", {"f1", "f2"}, {}, "f[C]", "", 2, 1, "", "", 1, {C::None, C::None}, {none, none}},
        {"ring f1<->f2 is fine", {"f1", "f2"}, {}, "f[C]", "", 2, -1, "", "", 1, {C::None, C::None}, {none, none}},
        {"chain blocked at its end", {"f1", "f2"}, {"f3"}, "f[C]", "", 2, 1, "", "", 1,
         {C::TargetExists, C::TargetExists}, {1, none}},
        {"name of an entry that keeps it", {"a.txt", "b.txt"}, {}, "[N]", "[E]", 0, 0, "a", "b", 1,
         {C::TargetExists, C::None}, {1, none}},
        {"empty name", {"a.txt"}, {}, "", "", 0, 0, "", "", 1, {C::EmptyName}, {none}},
        {"empty last part", {"a.txt"}, {}, "[N]/", "", 0, 0, "", "", 1, {C::EmptyName}, {none}},
        {"a lone dot", {"a.txt"}, {}, ".", "", 0, 0, "", "", 1, {C::DotName}, {none}},
        {"out of the folder", {"a.txt"}, {}, "../[N]", "[E]", 0, 0, "", "", 1, {C::DotName}, {none}},
        {"longer than 255 bytes", {"a.txt"}, {}, repeat("ä", 128), "[E]", 0, 0, "", "", 1,
         {C::NameTooLong}, {none}},
        {"255 bytes fit", {"a.txt"}, {}, std::string(251, 'x'), "[E]", 0, 0, "", "", 1, {C::None}, {none}},
        {"defaults change nothing", {"a.txt", "b"}, {}, "[N]", "[E]", 0, 0, "", "", 1, {C::None, C::None}, {none, none}},
        {"case only is a change", {"readme.txt"}, {}, "[N]", "[E]", 0, 0, "", "", kCaseUpper, {C::None}, {none}},
        {"case only onto another file", {"readme.txt"}, {"README.TXT"}, "[N]", "[E]", 0, 0, "", "", kCaseUpper,
         {C::TargetExists}, {none}},
    };
    for (const PlanCase& c : cases) {
        // A new folder for every row, so files of earlier rows cannot take a name.
        TempDir dir;
        test::makeFiles(dir, c.files);
        test::makeFiles(dir, c.bystanders);
        TRenamerFileStructure settings = test::maskSettings(c.nameMask, c.extMask);
        settings.CounterStart = c.start;
        settings.CounterStep = c.step;
        settings.SearchEnabled = !c.search.empty();
        settings.SearchText = c.search;
        settings.ReplaceText = c.replace;
        settings.CaseMode = c.caseMode;
        const TRenamePlan plan = PlanRenames(test::listOf(dir, c.files), settings);
        // Must stop the test on a mismatch, because the loop below indexes items by the length of
        // expected.
        ASSERT_EQ(plan.items.size(), c.expected.size()) << c.title;
        std::size_t conflicts = 0;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(plan.items[i].conflict, c.expected[i]) << c.title << ", file " << i << " -> " << plan.items[i].newName;
            // Checks the entry that is to blame, not just the kind of conflict; in the first row
            // the second file points back to file 0.
            EXPECT_EQ(plan.items[i].conflictWith, c.with[i]) << c.title << ", file " << i;
            if (c.expected[i] != C::None) ++conflicts;
        }
        EXPECT_EQ(plan.conflictCount, conflicts) << c.title;
        EXPECT_EQ(test::folderContents(dir).size(), c.files.size() + c.bystanders.size()) << "the check moved something";
    }
}

TEST(PlanRenames, ManyFilesOfOneFolderAreCheckedAlike)
{
    // Enough files for the check to read the folder once instead of asking name by name.
    for (const bool blocked : {false, true}) {
        TempDir dir;
        std::vector<std::string> names;
        for (int i = 1; i <= 100; ++i) names.push_back("f" + std::to_string(i));
        test::makeFiles(dir, names);
        if (blocked) test::makeFiles(dir, {"f101"});
        TRenamerFileStructure settings = test::maskSettings("f[C]", "");
        settings.CounterStart = 2;
        settings.CounterStep = 1;
        const TRenamePlan plan = PlanRenames(test::listOf(dir, names), settings);
        // Each file wants the next one's name: f1 becomes f2 and f100 becomes f101. If f101
        // exists, f100 cannot move, so f99 cannot either, and the block runs back to f1, which
        // makes 100 conflicts.
        EXPECT_EQ(plan.conflictCount, blocked ? 100u : 0u);
        // The new names are now f1000 to f1099, so f101 is in nobody's way even when it exists.
        settings.CounterStart = 1000;   // every new name free
        EXPECT_EQ(PlanRenames(test::listOf(dir, names), settings).conflictCount, 0u);
    }
}

TEST(PlanRenames, SameFileTwiceAndDisplayForm)
{
    TempDir dir;
    dir.write("PHOTOS/img.jpg", "x");
    TRenameList list = test::listOf(dir, {"PHOTOS/img.jpg", "PHOTOS/img.jpg"});
    const TRenamePlan plan = PlanRenames(list, test::maskSettings("[F]_[N]"));
    EXPECT_EQ(plan.items[0].newName, "Photos_img.jpg");       // the folder token's proper-case form
    EXPECT_EQ(plan.items[0].displayFolder, dir.path() + "/PHOTOS/");   // shown as stored
    EXPECT_EQ(plan.items[0].newPath, dir.path() + "/PHOTOS/Photos_img.jpg");   // moved by its real path
    EXPECT_EQ(plan.items[0].conflict, TRenameConflict::None);
    // The later mention is the one marked; the first keeps its rename.
    EXPECT_EQ(plan.items[1].conflict, TRenameConflict::FileGivenTwice);
}

TEST(PlanRenames, LetterCaseWhereTheFileSystemIgnoresIt)
{
    TempDir dir;
    test::makeFiles(dir, {"A.txt", "b.txt"});
    TRenamerFileStructure settings = test::maskSettings("[N]", "[E]");
    settings.CaseMode = kCaseLower;
    // Pretends that letter case is ignored, whatever the file system under the temporary folder
    // does.
    const auto ignoring = [](const std::string&) { return true; };
    // "A.txt" -> "a.txt" is its own name there, not a collision.
    TRenamePlan plan = PlanRenames(test::listOf(dir, {"A.txt"}), settings, ignoring);
    EXPECT_EQ(plan.items[0].conflict, TRenameConflict::None);
    EXPECT_TRUE(plan.items[0].ignoreCase);
    // Two new names that differ only in case are one name there, and two names elsewhere.
    test::makeFiles(dir, {"X1.txt", "x2.txt"});
    // The range keeps the first character alone, so the new names are "X.txt" and "x.txt". Making
    // the settings anew also drops the lower-case mode set above, which would have made the two
    // names equal everywhere.
    settings = test::maskSettings("[N1-1]", "[E]");
    plan = PlanRenames(test::listOf(dir, {"X1.txt", "x2.txt"}), settings, ignoring);
    EXPECT_EQ(plan.items[1].conflict, TRenameConflict::SameNewName);
    plan = PlanRenames(test::listOf(dir, {"X1.txt", "x2.txt"}), settings, [](const std::string&) { return false; });
    EXPECT_EQ(plan.conflictCount, 0u);
}

}  // namespace
}  // namespace vrx
