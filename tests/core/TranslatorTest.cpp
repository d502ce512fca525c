/*
 * Checks the numbered message texts and the language files that replace them. A translator holds
 * built-in texts and translations in one pool, and a lookup prefers the translation. Language
 * files are parsed into translations, found by bare name in an ordered list of folders, and
 * swapped by ChangeLanguage, which must drop the old language before it loads the next. The
 * built-in texts have to be loaded first, since they are what a lookup falls back to.
 */
#include "core/LanguageFiles.h"
#include "core/Translator.h"

#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vrx {
namespace {

TEST(TClassTranslator, TranslationWinsOverTheBuiltInText)
{
    TClassTranslator t;
    EXPECT_EQ(t.GetText(0), "");
    EXPECT_EQ(t.GetText(41), "");
    t.SetText(41, "built-in");
    EXPECT_EQ(t.GetText(41), "built-in");
    t.SetTranslation(41, "translated");
    EXPECT_EQ(t.GetText(41), "translated");
    t.SetTranslation(41, "");   // an empty translation shows as empty, not as English
    EXPECT_EQ(t.GetText(41), "");

    // Valid ids run from 0 to 2999. The table has 6000 slots, built-in texts in the lower half and
    // translations in the upper, so translation 3000 would land on slot 6000, just past the end.
    t.SetTranslation(2999, "last");
    EXPECT_EQ(t.GetText(2999), "last");
    t.SetTranslation(3000, "out of range");
    t.SetText(6000, "ignored");
    t.SetText(-1, "ignored");
    EXPECT_EQ(t.GetText(3000), "");
    EXPECT_EQ(t.GetText(-5), "");
    // The rejected writes must not have landed in slot 0, which unused ids may share as their
    // empty text.
    EXPECT_EQ(t.GetText(0), "");
    // Slot 3000 + id is the translation of id.
    t.SetText(3000 + 7, "seven");
    EXPECT_EQ(t.GetText(7), "seven");
}

TEST(TClassTranslator, PoolGrowsAndKeepsEveryText)
{
    TClassTranslator t;
    EXPECT_EQ(t.PoolCapacity(), 9500u);
    const std::string big(9000, 'x');
    // "first" and one text of 9000 fit into 9500, but a second 9000 does not. The pool then grows
    // to 9500 + 9000 + 6000 = 24500, and the texts stored before must still be found after the
    // move.
    t.SetText(1, "first");
    t.SetText(2, big);
    t.SetText(3, big);   // does not fit: capacity + length + 6000
    EXPECT_EQ(t.PoolCapacity(), 9500u + 9000u + 6000u);
    EXPECT_EQ(t.GetText(1), "first");
    EXPECT_EQ(t.GetText(2), big);
    EXPECT_EQ(t.GetText(3), big);
}

TEST(TClassTranslator, CompactKeepsOnlyTheBuiltInTexts)
{
    TClassTranslator t;
    t.LoadDefaultTexts();
    const std::size_t defaultsUsed = t.PoolUsed();
    // Setting a text again adds a copy and leaves the old one in the pool. The default wording is
    // put back on the next line so that the used size after Compact can equal the size right after
    // loading.
    t.SetText(9, "unchanged, again");   // supersedes the first copy
    t.SetText(9, "unchanged");
    t.SetTranslation(9, "unverändert");
    t.SetTranslation(2999, "x");
    t.Compact();
    EXPECT_EQ(t.GetText(9), "unchanged");
    EXPECT_EQ(t.GetText(2999), "");
    EXPECT_EQ(t.PoolUsed(), defaultsUsed);
    EXPECT_EQ(t.GetText(41), "Error: directory [%s]\r\nnot created!");
}

TEST(TClassTranslator, DefaultTextsCoverTheGeneralMessages)
{
    TClassTranslator t;
    t.LoadDefaultTexts();
    // Ids without a message, such as 2, 154 and 261, give an empty string and not a neighbour's
    // text.
    struct Case {
        int id;
        const char* text;
    } const cases[] = {
        {1, "There are no items in the Basket."},
        {2, ""},
        {8, ". (JUST FIND. Will not make any changes!)"},
        {25, " Files in Basket"},
        {31, "BASKET"}, {32, "CD-ROM"}, {33, "REMOVABLE"},
        {45, "file \"%s\""},
        {63, " Overwrite: %s\r\n%s\r\n\r\n with file: %s ?\r\n%s"},
        {120, "Remove:  "},
        {150, ", because you have old version of the program.\r\nYou able to download new version of the program from our site."},
        {153, "Error was occured during saving a file with results!"},
        {154, ""},
        {260, "There is no data in the table file"},
        {261, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(t.GetText(c.id), c.text) << c.id;
    // The whole program's defaults fit the first pool, as the general ones do by far.
    EXPECT_EQ(t.PoolCapacity(), TClassTranslator::kInitialCapacity);
}

TEST(LanguageFileGrammar, IdsTextsAndLineEnds)
{
    // The two built-in texts tell two cases apart: 41 has an empty translation in the file and
    // shows as empty, while 42 is absent from it and keeps its English.
    TClassTranslator t;
    t.SetText(41, "English 41");
    t.SetText(42, "English 42");
    t.LoadLanguageText(
        "; a comment without equals sign\r\n"
        "1a2b3=from 1a2b3\r\n"
        "41=\r\n"
        "5= leading blank = and more\n"
        "6=a\\nb\r"
        "7=a\\\\nb\n"
        "\n"
        "3000=too high\n"
        "99999999999999999999=overflow\n"
        "=no digits\n"
        "2999=last line without end");
    // Only the digits before '=' count, so 1a2b3 is read as 123.
    EXPECT_EQ(t.GetText(123), "from 1a2b3");
    EXPECT_EQ(t.GetText(41), "");
    EXPECT_EQ(t.GetText(42), "English 42");
    EXPECT_EQ(t.GetText(5), " leading blank = and more");
    EXPECT_EQ(t.GetText(6), "a\r\nb");
    // The file holds a, two backslashes, n, b. The first backslash is plain text and the second
    // forms the line break with the n, so there is no escape for a backslash itself.
    EXPECT_EQ(t.GetText(7), "a\\\r\nb");
    EXPECT_EQ(t.GetText(2999), "last line without end");
    EXPECT_EQ(t.GetText(0), "no digits");   // the empty slot's translation: harmless
    // The overflowing id must be dropped and not cut down to a shorter run of nines.
    EXPECT_EQ(t.GetText(999), "");
}

class LanguageFiles : public ::testing::Test {
protected:
    test::TempDir dir;
    // The order matters: a name present in both folders is taken from data, which hides the copy
    // in user.
    std::vector<std::string> folders{dir / "data", dir / "user"};
    void SetUp() override
    {
        dir.write("data/Deutsch.lng", "9=unverändert\n41=Fehler\n");
        dir.write("data/readme.txt", "9=not a language\n");
        dir.write("user/Deutsch.lng", "9=hidden by the first folder\n");
        dir.write("user/Français.LNG", "9=inchangé\n");
        // A folder with the right extension must not be taken for a language file.
        std::filesystem::create_directories(dir / "user/folder.lng");
        // This file exists and is readable, so its rejection can come only from the rule that
        // names carry no path.
        dir.write("elsewhere/Evil.lng", "9=pwned\n");
    }
};

TEST_F(LanguageFiles, FoundByBareNameInTheDataFoldersOnly)
{
    EXPECT_EQ(FindLanguageFile("Deutsch.lng", folders), dir / "data/Deutsch.lng");
    // The extension matches in either case, while the name itself is given exactly as on disk.
    EXPECT_EQ(FindLanguageFile("Français.LNG", folders), dir / "user/Français.LNG");
    for (const std::string& bad : {std::string(""), std::string("readme.txt"), std::string("folder.lng"),
                                   std::string("../elsewhere/Evil.lng"), dir / "elsewhere/Evil.lng",
                                   std::string("Missing.lng")})
        EXPECT_EQ(FindLanguageFile(bad, folders), "") << bad;
}

TEST_F(LanguageFiles, TheListStartsWithEnglishAndSelectsTheCurrentName)
{
    const LanguageChoice none = LanguageList("English language", "", folders);
    // Entry 0 is the English choice and stays out of the sort. The rest is sorted because the
    // order of a folder listing is not fixed. Deutsch.lng appears once although both folders have
    // it.
    std::vector<std::string> sorted(none.entries.begin() + 1, none.entries.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(none.entries.front(), "English language");
    EXPECT_EQ(sorted, (std::vector<std::string>{"Deutsch.lng", "Français.LNG"}));
    EXPECT_EQ(none.selected, 0);

    const LanguageChoice german = LanguageList("English language", "Deutsch.lng", folders);
    EXPECT_EQ(german.entries[static_cast<size_t>(german.selected)], "Deutsch.lng");
    EXPECT_EQ(LanguageList("English language", "deutsch.lng", folders).selected, 0);   // exact comparison
}

TEST_F(LanguageFiles, SwitchingBackToEnglishRestoresEveryText)
{
    TClassTranslator t;
    t.LoadDefaultTexts();
    EXPECT_TRUE(ChangeLanguage(t, "Deutsch.lng", folders));
    EXPECT_EQ(t.GetText(9), "unverändert");
    EXPECT_EQ(t.GetText(41), "Fehler");
    EXPECT_EQ(t.LanguageFileName(), "Deutsch.lng");
    // False means here that the language was already active, so a caller can skip refreshing its
    // texts.
    EXPECT_FALSE(ChangeLanguage(t, "Deutsch.lng", folders));   // no change

    EXPECT_TRUE(ChangeLanguage(t, "Français.LNG", folders));
    EXPECT_EQ(t.GetText(9), "inchangé");
    // The French file has no line for 41. Seeing English here proves that the old translations
    // were removed before the new file was read.
    EXPECT_EQ(t.GetText(41), "Error: directory [%s]\r\nnot created!");   // the German one is gone

    EXPECT_TRUE(ChangeLanguage(t, "", folders));
    EXPECT_EQ(t.GetText(9), "unchanged");
    EXPECT_EQ(t.LanguageFileName(), "");
}

TEST_F(LanguageFiles, AnUnreadableFileChangesNothing)
{
    TClassTranslator t;
    t.LoadDefaultTexts();
    EXPECT_FALSE(t.LoadLanguageFile(dir / "missing.lng"));
    EXPECT_FALSE(t.LoadLanguageFile(dir / "user/folder.lng"));
    {
        // The inner block ends the injected failure, so that the same file can be loaded at the
        // end of the test.
        test::FaultInjector faults;
        faults.failRead(EIO, 0, 1);
        EXPECT_FALSE(t.LoadLanguageFile(dir / "data/Deutsch.lng"));
    }
    // A failed load leaves the built-in text of 9 in place, as the next check shows.
    EXPECT_FALSE(LoadLanguage(t, "../elsewhere/Evil.lng", folders));
    EXPECT_EQ(t.GetText(9), "unchanged");
    EXPECT_TRUE(LoadLanguage(t, "Deutsch.lng", folders));
    EXPECT_EQ(t.GetText(9), "unverändert");
}

}  // namespace
}  // namespace vrx
