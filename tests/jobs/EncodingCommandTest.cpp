// vrx find and vrx replace over files in many encodings, as a user runs them. The encoded
// fixtures and the checks go through the system's iconv program, not through our converter.

#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vrx::test::ErrorOutput;
using vrx::test::runProgram;

// VRX_BINARY_DIR is a macro that must be defined when this is compiled. The tests run the built
// program from its bin folder.
std::string vrx() { return std::string(VRX_BINARY_DIR) + "/bin/vrx"; }

// A fixed environment keeps the results independent of the locale of whoever runs the tests. Error
// output is dropped, so out can be compared with expected file lists or converted bytes.
vrx::test::ProgramRun run(std::vector<std::string> args)
{
    return runProgram(std::move(args), {"LANG=C.UTF-8", "PATH=/usr/bin:/bin"}, ErrorOutput::Dropped);
}

// text (UTF-8) in the given iconv encoding, by the iconv program.
std::string encoded(const std::string& text, const std::string& encoding, const vrx::test::TempDir& dir)
{
    // Every call overwrites the same scratch file. It lies in the top folder and not under "tree",
    // so a search over the tree does not meet it.
    const std::string in = dir.write(".iconv-in", text);
    // Encoding names with a byte order, such as UTF-16LE, make iconv write no byte order mark.
    // Tests that need one put it in front themselves.
    const auto r = run({"/usr/bin/iconv", "-f", "UTF-8", "-t", encoding, in});
    EXPECT_EQ(r.status, 0) << encoding;
    return r.out;
}

// Makes the comparison independent of the order in which files are reported. A final line break
// adds no empty entry, because getline stops at the end of the text.
std::set<std::string> lineSet(const std::string& text)
{
    std::set<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.insert(line);
    return out;
}

TEST(EncodingCommand, FindLooksInTheCodePageItIsGiven)
{
    vrx::test::TempDir dir;
    const std::string word = "Привет";
    const std::string utf8 = dir.write("tree/utf8.txt", "say " + word + " now");
    const std::string cp1251 = dir.write("tree/cp1251.txt", encoded("say " + word + " now", "WINDOWS-1251", dir));
    const std::string koi8 = dir.write("tree/koi8.txt", encoded("say " + word + " now", "KOI8-R", dir));
    const std::string tree = dir / "tree";

    // The options given to vrx find, and the paths it must print with them, no more and no fewer.
    struct Case {
        std::vector<std::string> options;
        std::set<std::string> found;
    };
    const Case cases[] = {
        {{}, {utf8}},   // Windows-1252 has no Cyrillic letters
        {{"--code-page", "WINDOWS-1251"}, {utf8, cp1251}},
        {{"--code-page", "KOI8-R"}, {utf8, koi8}},
        {{"--code-page", "koi8-r", "--case"}, {utf8, koi8}},   // iconv names in any case
    };
    for (const Case& c : cases) {
        // The lower-case word has to find "Привет", because the search ignores case unless told
        // otherwise.
        std::vector<std::string> args{vrx(), "find", "--text", "привет"};
        // At this point the last argument is still the search text. With "--case" it must be the
        // exact word, so it is replaced before the options and the folder are added.
        if (std::find(c.options.begin(), c.options.end(), "--case") != c.options.end()) args.back() = word;
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(tree);
        const auto r = run(args);
        EXPECT_EQ(r.status, 0);
        // In cases that have options, the second one is the page name, which labels a failure.
        EXPECT_EQ(lineSet(r.out), c.found) << (c.options.empty() ? "default" : c.options[1]);
    }
    // An unknown page and an option left without its value both end with status 2. Files that fail
    // during a run give status 1 in the tests below.
    EXPECT_EQ(run({vrx(), "find", "--text", word, "--code-page", "NO-SUCH-PAGE", tree}).status, 2);
    EXPECT_EQ(run({vrx(), "find", "--text", word, tree, "--code-page"}).status, 2);
}

TEST(EncodingCommand, ReplaceInTheDosCodePageItIsGiven)
{
    vrx::test::TempDir dir;
    const std::string file = dir.write("cp850.txt", encoded("Smørrebrød i Århus\r\n", "CP850", dir));
    // Kept as raw bytes, so that a refused run can be shown to have changed nothing at all.
    const std::string before = vrx::test::readFile(file);

    // The locale's page (CP437 here) has no 'ø': a clear refusal, nothing written.
    EXPECT_EQ(run({vrx(), "replace", "--find", "Smørrebrød", "--with", "Rugbrød", "--dos", file}).status, 2);
    EXPECT_EQ(vrx::test::readFile(file), before);
    EXPECT_EQ(run({vrx(), "replace", "--find", "x", "--dos-code-page", "NO-SUCH-PAGE", file}).status, 2);
    EXPECT_EQ(vrx::test::readFile(file), before);

    // The search text starts with a small "s" and the file with a capital one, so ignoring case
    // has to work on CP850 text too. The rest, "Århus" and the CRLF included, must keep its bytes.
    const auto r = run({vrx(), "replace", "--find", "smørrebrød", "--with", "Rugbrød", "--dos-code-page", "CP850", file});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(vrx::test::readFile(file), encoded("Rugbrød i Århus\r\n", "CP850", dir));
}

// The same text in every encoding a user's files are in: each is found and changed with the
// code page it needs, keeps its encoding and mark, and nothing else in it changes.
TEST(EncodingCommand, EveryEncodingIsFoundAndChangedInItsOwnForm)
{
    vrx::test::TempDir dir;
    // "«Wert»" and "«WERT»" both match the search for "«wert»", so each file needs two
    // replacements. The signs ±, ° and « exist in every encoding listed below, otherwise iconv
    // could not write the fixtures.
    const std::string text = "Line one\nPreis ±5 °C «Wert» und «WERT»\nEnd\n";
    const std::string changed = "Line one\nPreis ±5 °C «Zahl» und «Zahl»\nEnd\n";
    struct File {
        // mark holds the byte order mark as raw bytes, or nothing. It is kept apart from the text
        // because iconv neither writes nor expects it here.
        std::string name, encoding, mark;
        std::vector<std::string> pageOptions;   // what vrx needs to read it
    };
    const std::vector<File> files = {
        {"utf8.txt", "UTF-8", "", {}},
        {"utf8-mark.txt", "UTF-8", "\xEF\xBB\xBF", {}},
        {"utf16le.txt", "UTF-16LE", "\xFF\xFE", {}},
        {"utf16be.txt", "UTF-16BE", "\xFE\xFF", {}},
        {"cp1252.txt", "WINDOWS-1252", "", {"--code-page", "WINDOWS-1252"}},
        {"cp1251.txt", "WINDOWS-1251", "", {"--code-page", "WINDOWS-1251"}},
        {"cp850.txt", "CP850", "", {"--dos-code-page", "CP850"}},
    };
    // Builds the exact bytes a file should have, both for writing the fixture and for checking the
    // result.
    auto content = [&](const File& f, const std::string& t) { return f.mark + encoded(t, f.encoding, dir); };
    for (const File& f : files) dir.write("tree/" + f.name, content(f, text));
    const std::string tree = dir / "tree";

    // vrx find: the Unicode forms always, an 8-bit file when the page gives its bytes (Windows-1251
    // and -1252 share '«' and ASCII, CP850 does not).
    for (const std::string page : {"WINDOWS-1252", "WINDOWS-1251", "CP850"}) {
        // The expected list is worked out from bytes: an 8-bit file counts when "«Wert»" is
        // written the same in its encoding and in the page. For example, « is 0xAB in Windows-1252
        // and Windows-1251 but 0xAE in CP850.
        std::set<std::string> expected;
        for (const File& f : files)
            if (f.pageOptions.empty() || encoded("«Wert»", f.encoding, dir) == encoded("«Wert»", page, dir))
                expected.insert(dir / ("tree/" + f.name));
        // Guards the calculation above. The four Unicode files are always in; a Windows page adds
        // both Windows files, making 6, while CP850 adds just its own, making 5.
        EXPECT_EQ(expected.size(), page == "CP850" ? 5u : 6u);
        EXPECT_EQ(lineSet(run({vrx(), "find", "--text", "«wert»", "--code-page", page, tree}).out), expected) << page;
    }

    // vrx replace and vrx batch: one run for the Unicode files, one per 8-bit page; the other
    // files stay as they were until their own run.
    std::vector<std::string> all;
    for (const File& f : files) all.push_back(dir / ("tree/" + f.name));
    // One pair to a line, the text to find before the equals sign and its replacement after it.
    // The table lies outside "tree", so it is not among the files searched or changed.
    const std::string table = dir.write("pairs.rtbl", "«wert»=«Zahl»\r\n");
    for (const std::string tool : {"replace", "batch"}) {
        SCOPED_TRACE(tool);
        // Writes the original contents again, because the pass with the other tool has already
        // changed these files.
        for (const File& f : files) dir.write("tree/" + f.name, content(f, text));
        // Puts together a command line for either tool. options is taken by value since its first
        // item may be exchanged: for batch, "--dos-code-page CP850" becomes "--code-page CP850".
        auto change = [&](std::vector<std::string> options, const std::vector<std::string>& paths) {
            std::vector<std::string> args{vrx(), tool};
            if (tool == "replace") args.insert(args.end(), {"--find", "«wert»", "--with", "«Zahl»"});
            else args.insert(args.end(), {"--table", table});
            // vrx batch reads a DOS page like any other 8-bit page.
            if (tool == "batch" && !options.empty()) options[0] = "--code-page";
            args.insert(args.end(), options.begin(), options.end());
            args.insert(args.end(), paths.begin(), paths.end());
            return run(args);
        };
        // This run names no page but is given all seven files. The 8-bit ones hold no match in it,
        // and that still counts as success.
        EXPECT_EQ(change({}, all).status, 0);
        for (const File& f : files) {
            if (f.pageOptions.empty()) continue;
            // Shows that the runs so far left this file alone byte for byte, so the change found
            // later must come from its own run.
            EXPECT_EQ(vrx::test::readFile(dir / ("tree/" + f.name)), content(f, text)) << f.name << " before its own run";
            EXPECT_EQ(change(f.pageOptions, {dir / ("tree/" + f.name)}).status, 0) << f.name;
        }
        for (const File& f : files) {
            const std::string now = vrx::test::readFile(dir / ("tree/" + f.name));
            EXPECT_EQ(now, content(f, changed)) << f.name;
            // Read back by iconv in the file's own encoding, after its mark.
            ASSERT_EQ(now.substr(0, f.mark.size()), f.mark) << f.name;
            // Cutting off the mark relies on the check above: substr throws when its start lies
            // beyond the end, as it would for a file shorter than its mark. A mark left in would
            // come out of iconv as an extra character.
            const std::string body = dir.write(".body", now.substr(f.mark.size()));
            const auto back = run({"/usr/bin/iconv", "-f", f.encoding, "-t", "UTF-8", body});
            EXPECT_EQ(back.status, 0) << f.name;
            EXPECT_EQ(back.out, changed) << f.name;
        }
    }
}

TEST(EncodingCommand, JsonSaysWhichEncodingEachFileWasReadIn)
{
    vrx::test::TempDir dir;
    // Plain ASCII gives no hint of an encoding, so the report can only follow the options: "bytes"
    // without a page, otherwise the page's name.
    const std::string plain = dir.write("plain.txt", "word");
    const std::string marked = dir.write("marked.txt", "\xFE\xFF" + encoded("word", "UTF-16BE", dir));
    const std::string table = dir.write("t.rtbl", "word=Wort\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string plainEncoding;
    };
    const Case cases[] = {
        {{"replace", "--find", "word", "--with", "Wort"}, "bytes"},
        {{"replace", "--find", "word", "--with", "Wort", "--code-page", "KOI8-R"}, "KOI8-R"},
        {{"batch", "--table", table}, "bytes"},
        {{"batch", "--table", table, "--code-page", "KOI8-R"}, "KOI8-R"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{vrx()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // A dry run leaves both files as they are, so every case starts with "word" still in
        // place. Passing them together shows that one run can report a different encoding for each
        // file.
        args.insert(args.end(), {"--json", "--dry-run", plain, marked});
        const std::string out = run(args).out;
        EXPECT_NE(out.find("\"path\":\"" + plain + "\""), std::string::npos) << out;
        EXPECT_NE(out.find("\"encoding\":\"" + c.plainEncoding + "\""), std::string::npos) << c.args[0] << out;
        // The mark decides for this file: it must be reported as UTF-16BE even when a code page is
        // named.
        EXPECT_NE(out.find("\"encoding\":\"UTF-16BE\""), std::string::npos) << c.args[0] << out;
    }
}

TEST(EncodingCommand, BatchInACodePageRefusesWhatThePageCannotHold)
{
    vrx::test::TempDir dir;
    const std::string file = dir.write("cp1252.txt", encoded("Grüße\n", "WINDOWS-1252", dir));
    // The literal is split before the "e" because a hexadecimal escape takes in every hex digit
    // that follows, and "e" is one.
    const std::string undefined = dir.write("undefined.txt", std::string("Gr\x81\xFC\xDF" "e\n"));   // 0x81: no character
    const std::string before = vrx::test::readFile(file), beforeUndefined = vrx::test::readFile(undefined);
    const std::string table = dir.write("t.rtbl", "grüße=Привет\r\n");
    // Two different reasons to refuse in one run: the first file matches but Windows-1252 has no
    // Cyrillic letters for the replacement, and the second holds a byte that stands for no
    // character.
    const auto r = run({vrx(), "batch", "--table", table, "--code-page", "WINDOWS-1252", file, undefined});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(vrx::test::readFile(file), before);
    EXPECT_EQ(vrx::test::readFile(undefined), beforeUndefined);
    const std::string ok = dir.write("ok.rtbl", "grüße=Größe\r\n");
    // The replacement now fits the page, so the undefined byte alone makes this file fail.
    EXPECT_EQ(run({vrx(), "batch", "--table", ok, "--code-page", "WINDOWS-1252", undefined}).status, 1);
    EXPECT_EQ(vrx::test::readFile(undefined), beforeUndefined);
    // The same table and page succeed on the valid file, which shows that the failure above came
    // from the other file's content.
    EXPECT_EQ(run({vrx(), "batch", "--table", ok, "--code-page", "WINDOWS-1252", file}).status, 0);
    EXPECT_EQ(vrx::test::readFile(file), encoded("Größe\n", "WINDOWS-1252", dir));
}

TEST(EncodingCommand, InsertsStayBehindTheMarkAndUtf16WithoutOneOnRequest)
{
    // before and after are UTF-8 texts without the mark. The loop encodes them and puts the mark
    // in front, so each case demands that the mark stays first and appears once.
    vrx::test::TempDir dir;
    struct Case {
        const char* name;
        std::string mark, encoding;
        std::vector<std::string> options;
        std::string before, after;
    };
    // The two head cases want the new line between mark and body, and count must leave the text
    // alone. The last two use the same bytes and differ in "--detect-utf16": without it the text
    // is not recognised as UTF-16, so nothing matches and the file stays as it was.
    const Case cases[] = {
        {"head after the UTF-8 mark", "\xEF\xBB\xBF", "UTF-8", {"--mode", "head", "--find", "Título\n"}, "body\n", "Título\nbody\n"},
        {"head after the UTF-16 mark", "\xFF\xFE", "UTF-16LE", {"--mode", "head", "--find", "Título\n"}, "body\n", "Título\nbody\n"},
        {"foot in UTF-16BE", "\xFE\xFF", "UTF-16BE", {"--mode", "foot", "--find", "—fin"}, "body\n", "body\n—fin"},
        {"count in UTF-16", "\xFF\xFE", "UTF-16LE", {"--mode", "count", "--find", "ÄPFEL"}, "äpfel Äpfel", "äpfel Äpfel"},
        {"UTF-16 without a mark, asked", "", "UTF-16LE", {"--detect-utf16", "--find", "naïve", "--with", "naive"},
         "a naïve plan\r\n", "a naive plan\r\n"},
        {"UTF-16 without a mark, not asked", "", "UTF-16LE", {"--find", "naïve", "--with", "naive"},
         "a naïve plan\r\n", "a naïve plan\r\n"},
    };
    for (const Case& c : cases) {
        const std::string file = dir.write("f.txt", c.mark + encoded(c.before, c.encoding, dir));
        std::vector<std::string> args{vrx(), "replace"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(file);
        const auto r = run(args);
        // Status 0 is expected in the last case too, where nothing is found: no match is not an
        // error.
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(vrx::test::readFile(file), c.mark + encoded(c.after, c.encoding, dir)) << c.name;
    }
}

// Each file has a fault of its own. The first holds the bytes FF FE, 61 00, 00 D8, 62 00 before
// the word, so the high surrogate D800 is followed by "b" and not by a low one. The length 8 is
// passed because the literal contains zero bytes, at which the string would otherwise end.
TEST(EncodingCommand, InvalidUtf16FailsTheFileAndKeepsIt)
{
    vrx::test::TempDir dir;
    // A lone high surrogate before the word: the text cannot be read as UTF-16 without change.
    const std::string broken = dir.write("broken.txt", std::string("\xFF\xFE" "a\0\x00\xD8" "b\0", 8) + encoded("word", "UTF-16LE", dir));
    // Two bytes of mark, eight of text and one more make 11, so the last byte is half a UTF-16
    // unit.
    const std::string odd = dir.write("odd.txt", "\xFF\xFE" + encoded("word", "UTF-16LE", dir) + "x");
    const std::string beforeBroken = vrx::test::readFile(broken), beforeOdd = vrx::test::readFile(odd);
    const auto r = run({vrx(), "replace", "--find", "word", "--with", "WORT", broken, odd});
    // Both files contain the word, yet neither may be written. Writing a repaired text would
    // change bytes the user did not ask to change, so the run ends with status 1 instead.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(vrx::test::readFile(broken), beforeBroken);
    EXPECT_EQ(vrx::test::readFile(odd), beforeOdd);
}

}  // namespace
