/*
 * Exercises a settings store that keeps the text of an ini file and edits it in place. Text comes
 * in through parse or load, values are read and written by section and key, and the result leaves
 * through text or save. Many tests close the circle by parsing what was written, since a value
 * must survive that trip unchanged. The disk tests check that save either replaces the whole file
 * or leaves the old one untouched, with a FaultInjector breaking one stage at a time.
 */
#include "core/IniFile.h"

#include "support/FaultInjector.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace vrx {
namespace {

TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCase)
{
    // Mixes what the parser must put up with: a byte order mark, both kinds of line end, spaces
    // around names and values, a line without "=", and a second section whose name differs only in
    // case.
    const IniFile ini = IniFile::parse(
        "\xEF\xBB\xBF; a comment\r\n"
        "[MainForm]\r\n"
        "  Top = 12 \r\n"
        "viewer=my viewer\r\n"
        "Quoted=\"  padded  \"\r\n"
        "Equals=a=b=c\r\n"
        "[ Browser ]\n"
        "FilesFontName=DejaVu Sans\n"
        "no equals sign here\n"
        "[mainform]\n"
        "Top=99\n");
    // Of the two matching sections the first one answers, so this is 12 and not 99.
    EXPECT_EQ(ini.readInteger("MAINFORM", "top", 0), 12);
    EXPECT_EQ(ini.readString("MainForm", "Viewer"), "my viewer");
    // The outer quotes are removed and protect the spaces inside them.
    EXPECT_EQ(ini.readString("MainForm", "Quoted"), "  padded  ");
    // Only the first "=" separates key and value.
    EXPECT_EQ(ini.readString("MainForm", "Equals"), "a=b=c");
    EXPECT_EQ(ini.readString("browser", "FILESFONTNAME"), "DejaVu Sans");
    EXPECT_FALSE(ini.value("Browser", "missing"));
    EXPECT_FALSE(ini.value("Nowhere", "Top"));
    // Names come in file order and in their own spelling, and the repeated section is listed as
    // well.
    EXPECT_EQ(ini.sectionNames(), (std::vector<std::string>{"MainForm", "Browser", "mainform"}));
}

TEST(IniFile, ReadsIntegersAndBooleansStrictly)
{
    const IniFile ini = IniFile::parse("[s]\na=-42\nb=+7\nc=12abc\nd=\ne=0\nf=5\ng=99999999999\n");
    struct Case {
        const char* key;
        std::int64_t value;
    } const cases[] = {{"a", -42}, {"b", 7}, {"c", -1}, {"d", -1}, {"e", 0}, {"missing", -1}, {"g", 99999999999}};
    // The default of -1 comes back for a missing key, an empty value and "12abc", whose leading
    // digits are not used. The value of g does not fit in 32 bits, so the result must be a 64-bit
    // one.
    for (const Case& c : cases) EXPECT_EQ(ini.readInteger("s", c.key, -1), c.value) << c.key;
    EXPECT_FALSE(ini.readBool("s", "e", true));
    // Numbers other than 1 count as true as well.
    EXPECT_TRUE(ini.readBool("s", "f", false));
    EXPECT_TRUE(ini.readBool("s", "missing", true));
}

TEST(IniFile, WritingKeepsEverythingElseInPlace)
{
    const std::string original =
        "; kept\n"
        "[Tool]\n"
        "Unknown=1\n"
        "Known=old\n"
        "\n"
        "[Other]\n"
        "x=y\n";
    IniFile ini = IniFile::parse(original);
    // The existing line keeps its own spelling of the key; only the value changes.
    ini.writeString("TOOL", "known", "new");
    // A new key goes behind the section's last key, before the blank line that separates it from
    // the next section.
    ini.writeString("Tool", "Added", "2");
    // A new section goes to the end of the file, with a blank line before it.
    ini.writeInteger("Fresh", "n", 5);
    EXPECT_EQ(ini.text(),
              "; kept\n"
              "[Tool]\n"
              "Unknown=1\n"
              "Known=new\n"
              "Added=2\n"
              "\n"
              "[Other]\n"
              "x=y\n"
              "\n"
              "[Fresh]\n"
              "n=5\n");
    // Without edits, the text comes back byte for byte.
    EXPECT_EQ(IniFile::parse(original).text(), original);
}

TEST(IniFile, EveryValueWithoutLineBreakReadsBackAsWritten)
{
    // Written bare, several of these would change on reading: outer spaces would be trimmed and
    // outer quotes removed. The writer has to protect such values.
    const std::string values[] = {"", " lead", "trail ", "\"quoted\"", "\"", "a \"b\" c", "x=y", "[not a section]",
                                  "; not a comment", "tab\there", "ünïcödé"};
    IniFile ini;
    for (size_t i = 0; i < std::size(values); ++i) ini.writeString("s", "k" + std::to_string(i), values[i]);
    const IniFile back = IniFile::parse(ini.text());
    // The default "?" keeps a lost key from passing for the empty value.
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(back.readString("s", "k" + std::to_string(i), "?"), values[i]) << values[i];
}

// Inputs the fuzzer found: what the writer makes of a text must read back to the same text.
TEST(IniFile, WrittenTextIsStableUnderASecondRound)
{
    for (const std::string& input : {std::string("\r\r"), std::string("k=v\r\r\n"),
                                     std::string("\xEF\xBB\xBF\xEF\xBB\xBF[Main]\n"),
                                     std::string(" \xEF\xBB\xBFkey=\"\"=\"\"\n[s]\nM=\"\"=\"\"\n")}) {
        // The first round may tidy the input, so its result is not compared with the input. From
        // then on nothing may change any more.
        const std::string once = IniFile::parse(input).text();
        EXPECT_EQ(IniFile::parse(once).text(), once) << input;
    }
    // The value is the five characters after the first "="; without its outer quotes, three are
    // left.
    EXPECT_EQ(IniFile::parse("[s]\nM=\"\"=\"\"\n").readString("s", "M"), "\"=\"");
    // A key with a stray CR could not be written back: it stays a plain, kept line.
    const IniFile stray = IniFile::parse("[s]\na\rb=1\n");
    EXPECT_TRUE(stray.readSection("s").empty());
    EXPECT_EQ(stray.text(), "[s]\na\rb=1\n");
}

// A value must never be able to add keys or sections to the file.
TEST(IniFile, LineBreaksInValuesCannotInjectLines)
{
    IniFile ini;
    ini.writeString("s", "Directory", "/tmp/evil\n[MainForm]\r\nViewer=rm");
    const IniFile back = IniFile::parse(ini.text());
    EXPECT_EQ(back.sectionNames(), std::vector<std::string>{"s"});
    // Each CR and each LF becomes one space, so the CR LF pair leaves two.
    EXPECT_EQ(back.readString("s", "Directory"), "/tmp/evil [MainForm]  Viewer=rm");
}

TEST(IniFile, RejectsUnusableNames)
{
    IniFile ini;
    // Each of these would read back as something else: "=" would end the key early, "[" would open
    // a section, ";" and "#" would start a comment, and the outer space would be trimmed.
    for (const char* key : {"", "a=b", "[x", "; c", "# c", "line\nbreak", " padded"})
        EXPECT_THROW(ini.writeString("s", key, "v"), std::invalid_argument) << key;
    for (const char* section : {"a]b", "x\ny", " s"})
        EXPECT_THROW(ini.writeString(section, "k", "v"), std::invalid_argument) << section;
    // The names are checked before anything is changed, so a refused write leaves no empty section
    // behind.
    EXPECT_TRUE(ini.sectionNames().empty());
}

TEST(IniFile, DeletesKeysAndSections)
{
    IniFile ini = IniFile::parse("[a]\nx=1\ny=2\n[b]\nz=3\n");
    ini.deleteKey("A", "X");
    // The section's header line goes together with its keys.
    ini.eraseSection("B");
    EXPECT_EQ(ini.text(), "[a]\ny=2\n");
}

TEST(IniFileOnDisk, SaveReplacesTheFileWholeAndLoadReadsIt)
{
    test::TempDir dir;
    const std::string path = dir.write("vrx.ini", "[s]\nold=1\n");
    ::chmod(path.c_str(), 0640);
    IniFile ini;
    ASSERT_TRUE(ini.load(path));
    ini.writeString("s", "new", "2");
    ASSERT_TRUE(ini.save(path));
    EXPECT_EQ(test::readFile(path), "[s]\nold=1\nnew=2\n");
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Saving puts a new file in the old one's place, so the permission bits must be carried over
    // to it.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary sibling is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    IniFile missing;
    // A missing file loads as an empty store and counts as success; true does not prove that the
    // file exists.
    EXPECT_TRUE(missing.load(dir / "none.ini"));
    EXPECT_TRUE(missing.sectionNames().empty());
}

TEST(IniFileOnDisk, SaveThroughALinkReplacesTheTarget)
{
    test::TempDir dir;
    const std::string target = dir.write("real.ini", "[s]\n");
    ::symlink("real.ini", (dir / "vrx.ini").c_str());
    IniFile ini;
    ini.writeString("s", "k", "v");
    ASSERT_TRUE(ini.save(dir / "vrx.ini"));
    // A rename onto the link's own path would turn it into a plain file, so the link has to be
    // resolved first.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "vrx.ini"));
    EXPECT_EQ(test::readFile(target), "[s]\nk=v\n");
}

TEST(IniFileOnDisk, AFailedWriteLeavesTheOldFileWhole)
{
    test::TempDir dir;
    const std::string path = dir.write("vrx.ini", "[s]\nkeep=1\n");
    IniFile ini = IniFile::parse("[s]\nkeep=2\n");
    for (int step = 0; step < 3; ++step) {
        // Made anew in each round, so that only one stage fails at a time.
        test::FaultInjector faults;
        if (step == 0) faults.failWrite(ENOSPC);
        if (step == 1) faults.failFsync(EIO);
        if (step == 2) faults.failRename(EACCES);
        EXPECT_FALSE(ini.save(path)) << step;
        EXPECT_EQ(test::readFile(path), "[s]\nkeep=1\n") << step;
        // A single entry means that the temporary file was removed after the failure too.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << step;
    }
}

TEST(IniFileOnDisk, AnUnreadableFileLoadsAsFailure)
{
    test::TempDir dir;
    const std::string path = dir.write("vrx.ini", "[s]\nk=v\n");
    test::FaultInjector faults;
    faults.failRead(EIO);
    // Starts with a section so that the check below shows that a failed load empties the store.
    // Saving such a store would overwrite the settings on disk, so callers must heed the result of
    // load.
    IniFile ini = IniFile::parse("[x]\n");
    EXPECT_FALSE(ini.load(path));
    EXPECT_TRUE(ini.sectionNames().empty());
}

}  // namespace
}  // namespace vrx
