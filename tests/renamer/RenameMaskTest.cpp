/*
 * Checks how a rename mask turns one file name into a new one, mostly through tables of input and
 * expected text. Each case fills a TRenamerFileStructure and passes it to ExpandRenameMask with a
 * folder, a name and a write time, which is 0 where the mask has no date or time token. The tests
 * need no files, since the names are plain strings. TakeRange and PadNumber, which handle ranges
 * and counter digits, are also called directly, and one test goes through the global
 * RenameSettings and restores it.
 */
#include "renamer/RenameMask.h"

#include "core/FileTimes.h"

#include <gtest/gtest.h>

#include <string>

namespace vrx {
namespace {

TEST(TakeRange, SelectsAsTheTokensOfDocumentSay)
{
    struct Case {
        const char* mask;
        const char* expected;
    };
    // The numbers as a token reads them ("-" makes the second number negative).
    const Case cases[] = {
        {"[N1-3]", "Doc"},    {"[N3-]", "cument"},  {"[N2,3]", "ocu"},     {"[N-3-1]", "ent"},
        {"[N-3,2]", "en"},    {"[N-3-]", "ent"},    {"[N-3,-2]", "me"},    {"[N5-2]", ""},
        {"[N0-3]", ""},       {"[N10-12]", ""},     {"[N-3]", "Document"}, {"[N3]", "Document"},
        {"[N1-12]", "Document"}, {"[N-20,-3]", "D"}, {"[N-2,-10]", "Documen"}, {"[N-99-]", "Document"},
    };
    TRenamerFileStructure settings;
    // A negative start counts from the end, and a negative length reaches back from the start:
    // "[N-3,-2]" begins at the "e" of "ent" and takes two characters ending there, "me". A start
    // before the name moves to its first character, so "[N-20,-3]" leaves just "D". A single
    // number without a range, as in "[N3]", has no effect.
    for (const Case& c : cases) {
        settings.Mask = c.mask;
        EXPECT_EQ(ExpandRenameMask(settings, "/tmp", "Document.txt", 0), c.expected) << c.mask;
    }
}

TEST(TakeRange, CountsCharactersNotBytes)
{
    // Characters 3 to 4, written as 3 and -4 as the token reads them. The name has five characters
    // but seven bytes, so counting bytes would cut a letter in half.
    EXPECT_EQ(TakeRange("Größe", 3, -4, false), "öß");
    EXPECT_EQ(TakeRange("Größe", -2, 0, false), "ße");
    EXPECT_EQ(TakeRange("", 1, 3, false), "");
}

TEST(PadNumber, PadsAndNeverCuts)
{
    struct Case {
        std::int64_t value;
        int width;
        const char* expected;
    };
    // The width includes the minus sign: -1 in width 3 is "-01", and -5 in width 10 gets nine
    // digits. A number wider than asked keeps all its digits, as 1234 does in width 2.
    const Case cases[] = {
        {7, 3, "007"},   {1234, 2, "1234"}, {0, 1, "0"},     {-1, 3, "-01"},
        {-1, 1, "-1"},   {-123, 3, "-123"}, {-5, 10, "-000000005"},
        {-2147483648LL, 1, "-2147483648"},
    };
    for (const Case& c : cases) EXPECT_EQ(PadNumber(c.value, c.width), c.expected) << c.value << "/" << c.width;
}

TEST(ExpandRenameMask, Examples)
{
    struct Case {
        const char* mask;
        const char* folder;
        const char* file;
        const char* expected;
    };
    // A case switch holds until the next one: in "[U][N]-[n][E]" the base name comes out as
    // "PHOTO", then [n] returns to the letters as they are and the extension stays "jpg".
    const Case cases[] = {
        {"[N].[E]", "/pics", "photo.JPG", "photo.JPG"},
        {"[N].[E]", "/pics", "README", "README"},                 // trailing dot removed
        {"[N].[E]", "/pics", ".profile", ".profile"},             // an empty base name
        {"[U][N]-[n][E]", "/pics", "photo.jpg", "PHOTO-jpg"},
        {"[NU].[E]", "/pics", "photo.jpg", "PHOTO.JPG"},          // the switch stays on
        {"[L]AbC[N].[E]", "/pics", "X.Y", "abcx.y"},              // literal characters follow the switch
        {"[F]_[N].[E]", "/Photos/Holiday/", "img.jpg", "Holiday_img.jpg"},
        {"[F]_[N].[E]", "/", "img.jpg", "_img.jpg"},
        {"[NE].[E]", "/pics", "a.b", "a.b"},                      // N wins over E
        {"[EN].[E]", "/pics", "a.b", "a.b"},
        {"[FN]", "/pics/x", "a.b", "x"},                          // F wins over N
        {"[1-2]", "/pics", "abc.def", "ab"},                      // a range without a letter: the whole name
        {"abc[N", "/pics", "x.y", "abc"},                         // an open token is dropped
        {"[N.[E]", "/pics", "x.y", "x"},                          // name mask "[N" + "." + ext mask "[E]"
        {"a]b[ yHd]c", "/pics", "x", "a]bc"},                     // stray "]" literal, unknown letters ignored
        {"[N]", "/pics", "", ""},
    };
    TRenamerFileStructure settings;
    // In "[N.[E]" the token runs up to the first closing bracket, so N and E stand in the same
    // token. N wins there, which gives "x" without an extension.
    for (const Case& c : cases) {
        settings.Mask = c.mask;
        EXPECT_EQ(ExpandRenameMask(settings, c.folder, c.file, 0), c.expected) << c.mask << " on " << c.file;
    }
}

TEST(ExpandRenameMask, DateAndTimeInLocalTime)
{
    LocalDateTime local;
    local.year = 2013;
    local.month = 5;
    local.day = 7;
    local.hour = 9;
    local.minute = 4;
    local.second = 3;
    // The local time becomes a UTC file time here and is turned back while the mask is expanded,
    // so the expected text does not depend on the machine's time zone.
    const os::FileTime written = DateTimeToUtcFileTime(local);
    TRenamerFileStructure settings;
    // Upper and lower case differ in meaning: M gives the month, 05, and m the minute, 04.
    settings.Mask = "[YMD]_[hms]";
    EXPECT_EQ(ExpandRenameMask(settings, "/x", "a.txt", written), "20130507_090403");
    // A slash in the mask goes into the result unchanged, so a new name can contain a folder part.
    settings.Mask = "[YMD]/[N].[E]";
    EXPECT_EQ(ExpandRenameMask(settings, "/x", "a.txt", written), "20130507/a.txt");
}

TEST(ExpandRenameMask, Counter)
{
    struct Case {
        std::int32_t start, step, digits;
        const char* mask;
        const char* expected[3];
    };
    const Case cases[] = {
        {1, 1, 3, "IMG_[C]", {"IMG_001", "IMG_002", "IMG_003"}},
        {10, 5, 1, "[C]", {"10", "15", "20"}},
        {0, 0, 1, "[C]", {"0", "0", "0"}},                 // the window's initial values
        {1, -1, 3, "[C]", {"001", "000", "-01"}},          // zeros after the minus sign
        {2147483647, 1, 1, "[C]", {"2147483647", "-2147483648", "-2147483647"}},  // 32-bit wrap
        {1, 1, 2, "[N]_[C].[E]", {"readme_01.TXT", "readme_02.TXT", "readme_03.TXT"}},
    };
    for (const Case& c : cases) {
        TRenamerFileStructure settings;
        settings.CounterStart = c.start;
        settings.CounterStep = c.step;
        settings.CounterDigits = c.digits;
        settings.Mask = c.mask;
        for (int i = 0; i < 3; ++i) {
            // The index counts from 1, so the first file gets the start value itself. With start
            // 10 and step 5 the third file gets 10 + 2 * 5 = 20.
            settings.CounterIndex = i + 1;
            EXPECT_EQ(ExpandRenameMask(settings, "/x", "readme.TXT", 0), c.expected[i]) << c.mask << " #" << i + 1;
        }
    }
}

TEST(ExpandRenameMask, StopsAtTheLengthLimitAtAPieceBoundary)
{
    const std::string name(200, 'n');
    TRenamerFileStructure settings;
    // 200 + 1 + 200 > 260: the second copy and everything after it, even the short "x", is gone.
    settings.Mask = "[N]_[N]x";
    // The copy that does not fit is left out whole, not cut to the 59 characters still free.
    EXPECT_EQ(ExpandRenameMask(settings, "/x", name, 0), name + "_");
    // Exactly 260 fits.
    settings.Mask = "[N]" + std::string(60, 'a');
    EXPECT_EQ(ExpandRenameMask(settings, "/x", name, 0).size(), 260u);
    settings.Mask = "[N]" + std::string(61, 'a');
    // Literal characters are pieces of their own: 60 of the 61 still fit after the name and just
    // the last one is lost.
    EXPECT_EQ(ExpandRenameMask(settings, "/x", name, 0), name + std::string(60, 'a'));
    // Characters, not bytes: 150 two-byte letters are 150 characters.
    std::string wide;
    for (int i = 0; i < 150; ++i) wide += "ä";
    settings.Mask = "[N][N]";
    // Two copies would be 300 characters, so the second is dropped. The first already takes 300
    // bytes and still fits.
    EXPECT_EQ(ExpandRenameMask(settings, "/x", wide, 0), wide);
    settings.Mask = "[N]" + std::string(110, 'a');
    // 150 + 110 is exactly 260 characters, though the text is 410 bytes long.
    EXPECT_EQ(ExpandRenameMask(settings, "/x", wide, 0), wide + std::string(110, 'a'));
}

TEST(ExpandRenameMask, SearchReplaceAndFinalCase)
{
    struct Case {
        const char* file;
        const char* search;
        const char* replace;
        std::int32_t caseMode;
        const char* expected;
    };
    // The search ignores letter case, and the replacement is made before the final case is
    // applied: "a.JPG" becomes "a.jpeg" and then "A.JPEG". The literals are split after \xE9 where
    // a "b" follows, because "b" would otherwise be read as another hex digit of the escape.
    const Case cases[] = {
        {"a.JPG", "jpg", "jpeg", kCaseUpper, "A.JPEG"},
        {"readme.txt", "", "", kCaseUpper, "README.TXT"},
        {"My FILE name.TXT", "", "", kCaseLower, "my file name.txt"},
        {"my FILE name.TXT", "", "", kCaseFirstUpper, "My file name.txt"},
        {"my FILE  name-x.TXT", "", "", kCaseWordsUpper, "My File  Name-x.txt"},
        {"aaaa", "aa", "a", kCaseUnchanged, "aa"},          // no overlaps, the result not searched again
        {"abcABC", "B", "xBx", 99, "axBxcAxBxC"},          // unknown mode leaves the case
        {"ab", "abc", "z", kCaseUnchanged, "ab"},           // name shorter than the search text
        {"Straße.TXT", "SSE", "x", kCaseUnchanged, "Straße.TXT"},
        {"ÄRGER.txt", "ärg", "Fr", kCaseUnchanged, "FrER.txt"},
        // Bytes that are not UTF-8 stay as they are, whatever else changes.
        {"caf\xE9.txt", "zzz", "y", kCaseUnchanged, "caf\xE9.txt"},
        {"caf\xE9.txt", "", "", kCaseFirstUpper, "Caf\xE9.txt"},
        {"\xE9t\xE9 caf\xE9.txt", "", "", kCaseWordsUpper, "\xE9t\xE9 Caf\xE9.txt"},
        {"caf\xE9.TXT", "", "", kCaseLower, "caf\xE9.txt"},
        {"a\xE9" "b.txt", "\xE9", "e", kCaseUnchanged, "aeb.txt"},            // the byte matches itself
        {"a\xC3\xA9" "b.txt", "\xE9", "e", kCaseUnchanged, "a\xC3\xA9" "b.txt"},   // and not the letter é
    };
    for (const Case& c : cases) {
        TRenamerFileStructure settings;
        settings.Mask = "[N].[E]";
        // Rows with an empty search text switch the search off and test the case mode alone.
        settings.SearchEnabled = *c.search != '\0';
        settings.SearchText = c.search;
        settings.ReplaceText = c.replace;
        settings.CaseMode = c.caseMode;
        EXPECT_EQ(ExpandRenameMask(settings, "/x", c.file, 0), c.expected) << c.file;
    }
}

TEST(ExpandRenameMask, FolderNameFromTheDisplayForm)
{
    TRenamerFileStructure settings;
    settings.Mask = "[F]-[N]";
    // A closing slash makes no difference to the folder's name. With no folder the token adds
    // nothing and the hyphen after it remains.
    EXPECT_EQ(ExpandRenameMask(settings, "/Data/Photos/", "a", 0), "Photos-a");
    EXPECT_EQ(ExpandRenameMask(settings, "/Data/Photos", "a", 0), "Photos-a");
    EXPECT_EQ(ExpandRenameMask(settings, "", "a", 0), "-a");
}

TEST(ExpandRenameMask, GlobalSettingsAreRead)
{
    // RenameSettings is shared by the whole test program, so later tests would see these values if
    // they were not put back.
    const TRenamerFileStructure saved = RenameSettings;
    RenameSettings.Mask = MakeRenameMask("x[C]", "[E]");
    RenameSettings.CounterStart = 5;
    // This overload takes no settings and reads the global ones. The two masks are joined with a
    // dot, so "x[C]" and "[E]" give "x5.b".
    EXPECT_EQ(ExpandRenameMask("/f", "a.b", 0), "x5.b");
    // Reached even when the check above fails, because EXPECT does not leave the test as ASSERT
    // would.
    RenameSettings = saved;
}

}  // namespace
}  // namespace vrx
