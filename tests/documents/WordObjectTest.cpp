/*
 * Each test builds a small Word package in a temporary folder, runs find and replace passes over
 * it through TWordObject, and reads the package back from disk to compare counts, text and raw
 * XML. Most go through runAndSave, which opens, runs one pass and saves if something changed; the
 * tests for bad patterns, protection, head and foot inserts and foreign files drive the object
 * directly. The order is Open, then RunPasses or InsertAtEnd, then Save, and results on disk can
 * be checked after Save alone. Expected strings are exact, so a change in how runs are split or
 * attributes written shows up here.
 */
#include "documents/DocumentEdit.h"
#include "documents/WordObject.h"
#include "documents/XmlTokenizer.h"

#include "documents/DocumentFixtures.h"

#include <gtest/gtest.h>

namespace vrx::documents {
namespace {

using test::DocxSpec;
using test::para;

// Covers the common case of a body with or without a header; tests needing a footer, notes,
// settings or another main type set those fields on the spec themselves.
DocxSpec docx(std::string body, std::string header = {})
{
    DocxSpec spec;
    spec.body = std::move(body);
    spec.header = std::move(header);
    return spec;
}

// One package on disk per object. Tests that run several cases build a new Fixture for each,
// because a saved pass changes the file for whatever runs next.
struct Fixture {
    test::TempDir dir;
    std::string path;
    // The package is written during construction, so path can be opened at once. Members
    // initialise in declaration order and path is built from dir, so dir must stay declared first.
    explicit Fixture(const DocxSpec& spec) : path(dir / "a.docx") { test::writeZip(path, test::docxParts(spec)); }
    // Reads the file again at each call, so a call after a save sees the new content and an
    // earlier result stays as a snapshot. The map is returned by value, which lets tests use
    // operator[] on it; a part that is absent then reads as an empty string.
    std::map<std::string, std::string> parts() const { return test::readZip(path); }
};

// Runs one pass and saves; returns the count.
int runAndSave(const std::string& path, std::string_view find, std::string_view replace, int flags, int mode)
{
    // A new object for each call keeps ReplaceCount to this one pass, even when a test calls the
    // helper repeatedly on one file.
    TWordObject word;
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns int.
    EXPECT_EQ(word.Open(path), PackageStatus::Ok);
    EXPECT_EQ(word.RunPasses(toU32(find), toU32(replace), flags, mode), WordPassResult::Ok);
    std::string error;
    // A pass that finds nothing, or one that just counts, need not write the file, so a second
    // call can start from the same text.
    if (word.Changed()) {
        EXPECT_TRUE(word.Save(nullptr, error)) << error;
    }
    return word.ReplaceCount;
}

// The text reads "Hello World!" across three runs, and "llo wor" covers the end of the first, all
// of the second and the start of the third. Flags of 0 ignore case, so "wor" meets "Wor".
TEST(WordObject, MatchSplitOverThreeRunsTakesTheFirstRunsFormatting)
{
    const std::string body =
        "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t>Hel</w:t></w:r><w:r><w:t>lo Wo</w:t></w:r>"
        "<w:r><w:rPr><w:i/></w:rPr><w:t>rld!</w:t></w:r></w:p>";
    Fixture doc(docx(body));
    EXPECT_EQ(runAndSave(doc.path, "llo wor", "lp, w", 0, kModeReplace), 1);
    const std::string xml = doc.parts()["word/document.xml"];
    // The first run keeps "He" and takes the whole replacement, giving "Help, w" in bold. The
    // second run loses its text but its elements stay, and the third keeps "ld!" in italics.
    EXPECT_NE(xml.find("<w:r><w:rPr><w:b/></w:rPr><w:t>Help, w</w:t></w:r><w:r><w:t></w:t></w:r>"
                       "<w:r><w:rPr><w:i/></w:rPr><w:t>ld!</w:t></w:r>"),
              std::string::npos)
        << xml;
}

TEST(WordObject, EveryOtherByteOfThePackageStaysAsItWas)
{
    // The XML comment and the entity are there because parsing and writing the whole part anew
    // could easily drop or respell them.
    DocxSpec spec = docx(para("alpha") + "<!-- kept -->" + para("beta &amp; gamma"), para("head"));
    Fixture doc(spec);
    const auto before = doc.parts();
    // Raw entries are the compressed data as stored. Equal content alone would not show whether an
    // untouched part had been unpacked and packed again.
    const auto stored = test::readZipRaw(doc.path);
    EXPECT_EQ(runAndSave(doc.path, "beta", "delta", 0, kModeReplace), 1);
    const auto after = doc.parts();
    // Has to stop the test on a mismatch: a package that lost a part would make the at() calls
    // below throw, and one that gained a part would go unnoticed.
    ASSERT_EQ(before.size(), after.size());
    for (const auto& [name, content] : before) {
        if (name == "word/document.xml") continue;
        EXPECT_EQ(after.at(name), content) << name;
    }
    // The expected XML is the old XML with the four letters of "beta" exchanged, so the comment,
    // the entity and all surrounding markup are compared byte for byte.
    std::string expected = before.at("word/document.xml");
    expected.replace(expected.find("beta &amp;"), 4, "delta");
    EXPECT_EQ(after.at("word/document.xml"), expected);
    // Untouched parts keep even their compressed bytes.
    const auto storedAfter = test::readZipRaw(doc.path);
    for (const auto& [name, content] : stored)
        if (name != "word/document.xml") {
            EXPECT_TRUE(storedAfter.at(name) == content) << name;
        }
}

// AlternateContent holds the same text box twice, once for each kind of reader. Both copies have
// to change or readers would show different text, but the user sees one box, so the count is 1.
TEST(WordObject, FallbackContentChangesButCountsOnce)
{
    const std::string box = "<w:p><w:r><w:t>x box</w:t></w:r></w:p>";
    const std::string body =
        "<w:p><w:r><mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
        "<mc:Choice Requires=\"wps\"><w:drawing><w:txbxContent>" + box + "</w:txbxContent></w:drawing></mc:Choice>"
        "<mc:Fallback><w:pict><w:txbxContent>" + box + "</w:txbxContent></w:pict></mc:Fallback>"
        "</mc:AlternateContent></w:r><w:r><w:t>after</w:t></w:r></w:p>";
    Fixture doc(docx(body));
    EXPECT_EQ(runAndSave(doc.path, "box", "frame", 0, kModeReplace), 1);
    // The box paragraphs sit inside the outer paragraph, so their lines come out before the outer
    // one's "after".
    EXPECT_EQ(test::wordText(doc.parts()["word/document.xml"]), "x frame\nx frame\nafter\n");
}

struct FindCase {
    const char* name;
    const char* text;      // one paragraph (XML-escaped)
    // Compared with the decoded text, not the XML: "<b> &" meets "&lt;b&gt; &amp;". Without the
    // wildcard flag a star is an ordinary character, while caret codes such as "^#" for a digit
    // still work.
    const char* find;
    // Plain text apart from its codes: "^&" puts in the found text, "^s" a no-break space and,
    // with wildcards, "\2" the second group. "&amp;" typed here is five ordinary characters and is
    // stored as "&amp;amp;".
    const char* replace;
    // Wildcards bring case-sensitive matching with them: "cat" in "Cat cat" changes one word with
    // kWordWildcards alone, while with flags of 0 all three spellings in "Cat cat CAT" change.
    int flags;
    // The insert modes keep the found text and put the replacement beside it, so "ab ab" gives
    // "a_b a_b" from either side. kModeJustFind counts matches and leaves the text alone.
    int mode;
    int count;
    // Written as test::wordText returns it, with entities still escaped and without the line end
    // that the test adds for the paragraph.
    const char* expected;  // the paragraph's text afterwards
};

// Every row gets a package of its own, so rows do not depend on their order and a failing one
// names itself in the test name.
class WordFindCases : public ::testing::TestWithParam<FindCase> {};

TEST_P(WordFindCases, GiveTheExpectedText)
{
    const FindCase& c = GetParam();
    Fixture doc(docx(para(c.text)));
    EXPECT_EQ(runAndSave(doc.path, c.find, c.replace, c.flags, c.mode), c.count);
    EXPECT_EQ(test::wordText(doc.parts()["word/document.xml"]), std::string(c.expected) + "\n");
}

// Some rows traced: "a[0-9]{2,3}b" passes over "a1b", which has one digit, and takes "a22b" and
// "a333b", so the count is 2. "(<*>), (<*>)" catches "Smith" and "John", and "\2 \1" swaps them.
// Replacing "a" by "aa" in "aa" gives "aaaa" and not an endless loop, because the search goes on
// behind the inserted text. The last expected string is cut before "b" since C++ would read that
// letter as part of the hex escape. Row names become test names, so they must be unique and use
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, WordFindCases,
    ::testing::Values(
        FindCase{"caret_found_text", "a x b", "x", "[^&]", 0, kModeReplace, 1, "a [x] b"},
        FindCase{"ignores_case", "Cat cat CAT", "cat", "dog", 0, kModeReplace, 3, "dog dog dog"},
        FindCase{"matches_case", "Cat cat CAT", "cat", "dog", kWordCaseSensitive, kModeReplace, 1, "Cat dog CAT"},
        FindCase{"whole_word", "cat concat cat.", "cat", "dog", kWordWholeWord, kModeReplace, 2, "dog concat dog."},
        FindCase{"delete", "one two one", "one", "", 0, kModeDelete, 2, " two "},
        FindCase{"insert_before", "ab ab", "b", "_", 0, kModeInsertBefore, 2, "a_b a_b"},
        FindCase{"insert_after", "ab ab", "a", "_", 0, kModeInsertAfter, 2, "a_b a_b"},
        FindCase{"just_find_changes_nothing", "ab ab", "a", "", 0, kModeJustFind, 2, "ab ab"},
        FindCase{"any_character_code", "a1 b2", "^#", "#", 0, kModeReplace, 2, "a# b#"},
        FindCase{"entities", "a &lt;b&gt; &amp; c", "<b> &", "&amp;", 0, kModeReplace, 1, "a &amp;amp; c"},
        FindCase{"wildcard_group_swap", "Smith, John", "(<*>), (<*>)", "\\2 \\1", kWordWildcards, kModeReplace, 1,
                 "John Smith"},
        FindCase{"wildcard_set_and_count", "a1b a22b a333b", "a[0-9]{2,3}b", "X", kWordWildcards, kModeReplace, 2,
                 "a1b X X"},
        FindCase{"wildcard_at_sign", "booo bo", "bo@", "X", kWordWildcards, kModeReplace, 2, "X X"},
        FindCase{"wildcard_not_set", "cat cot cut", "c[!o]t", "X", kWordWildcards, kModeReplace, 2, "X cot X"},
        FindCase{"wildcards_match_case", "Cat cat", "cat", "X", kWordWildcards, kModeReplace, 1, "Cat X"},
        FindCase{"literal_stars_without_wildcards", "a*b", "*", "+", 0, kModeReplace, 1, "a+b"},
        FindCase{"replacement_is_not_searched_again", "aa", "a", "aa", 0, kModeReplace, 2, "aaaa"},
        FindCase{"caret_codes_in_replace", "x", "x", "a^sb", 0, kModeReplace, 1, "a\xC2\xA0" "b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WordObject, InvalidWildcardPatternIsReported)
{
    Fixture doc(docx(para("abc")));
    TWordObject word;
    ASSERT_EQ(word.Open(doc.path), PackageStatus::Ok);
    // In turn an unclosed count, an unclosed group, an empty set, a closing bracket without its
    // opening and a count with nothing to repeat. One object runs all five, so a rejected pattern
    // must leave it fit for the next call.
    for (const char* bad : {"a{2", "(ab", "[]", "ab)", "{2}"})
        EXPECT_EQ(word.RunPasses(toU32(bad), U"", kWordWildcards, kModeReplace), WordPassResult::BadPattern) << bad;
}

TEST(WordObject, MatchesReadOnAcrossParagraphMarks)
{
    const std::string first = "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>say one</w:t></w:r></w:p>";
    const std::string second = "<w:p><w:pPr><w:jc w:val=\"right\"/></w:pPr><w:r><w:t>two more</w:t></w:r></w:p>";
    {
        // A find text typed over two lines arrives with CR alone; the paragraphs become one
        // with the first one's properties.
        Fixture doc(docx(first + "\n" + second));
        EXPECT_EQ(runAndSave(doc.path, "one\rtwo", "1-2", 0, kModeReplace), 1);
        const std::string xml = doc.parts()["word/document.xml"];
        // "1-2" lands in the run where the match began. The rest of the second paragraph moves
        // over as its own run, and as it now starts with a blank it needs the preserve attribute.
        // The second paragraph's right alignment goes away with its mark.
        EXPECT_NE(xml.find("<w:body><w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>say 1-2</w:t></w:r>"
                           "<w:r><w:t xml:space=\"preserve\"> more</w:t></w:r></w:p><w:sectPr>"),
                  std::string::npos)
            << xml;
    }
    {
        Fixture doc(docx(para("a") + para("") + para("b")));
        // Three paragraphs give two matches, because the mark of the last one is not matched; it
        // has no following paragraph to join. This pass changes nothing, so the deletion below
        // starts from the same three paragraphs.
        EXPECT_EQ(runAndSave(doc.path, "^p", "", 0, kModeJustFind), 2);
        EXPECT_EQ(runAndSave(doc.path, "^p", "", 0, kModeDelete), 2);
        EXPECT_EQ(test::wordText(doc.parts()["word/document.xml"]), "ab\n");
    }
    {
        // Text put next to a mark gets a run of its own at the end or the start of a paragraph.
        Fixture doc(docx(para("a") + para("b")));
        // The first pass turns "a" into "a<" and the second puts ">" in front of "b". Both keep
        // the mark, so there are still two paragraphs.
        EXPECT_EQ(runAndSave(doc.path, "^p", "<", 0, kModeInsertBefore), 1);
        EXPECT_EQ(runAndSave(doc.path, "^p", ">", 0, kModeInsertAfter), 1);
        EXPECT_EQ(test::wordText(doc.parts()["word/document.xml"]), "a&lt;\n&gt;b\n");
    }
    {
        // A section ends with the paragraph whose properties hold it: never joined.
        const std::string sectionEnd = "<w:p><w:pPr><w:sectPr><w:type w:val=\"nextPage\"/></w:sectPr></w:pPr><w:r><w:t>one</w:t></w:r></w:p>";
        // The same words matched across the mark above. Joining here would remove the section's
        // properties together with its last paragraph, so the match is refused and not counted.
        Fixture doc(docx(sectionEnd + second));
        EXPECT_EQ(runAndSave(doc.path, "one\rtwo", "x", 0, kModeReplace), 0);
    }
}

// With nested repeats the ways to divide a row of letters double with each letter: three can be
// grouped in four ways, and here there are 3000 with no "b" to end the search. The pattern is well
// formed, yet the caller gets the same BadPattern as for a syntax error.
TEST(WordObject, APatternThatBacktracksWithoutEndFailsInsteadOfHanging)
{
    Fixture doc(docx(para(std::string(3000, 'a'))));
    TWordObject word;
    ASSERT_EQ(word.Open(doc.path), PackageStatus::Ok);
    EXPECT_EQ(word.RunPasses(U"(a@)@b", U"", kWordWildcards, kModeReplace), WordPassResult::BadPattern);
}

TEST(WordObject, TabInTheReplaceTextBecomesATabElement)
{
    Fixture doc(docx(para("a-b")));
    EXPECT_EQ(runAndSave(doc.path, "-", "^t", 0, kModeReplace), 1);
    // The text element is divided in two with w:tab between them in the same run. Both halves
    // carry the preserve attribute.
    EXPECT_NE(doc.parts()["word/document.xml"].find("<w:t xml:space=\"preserve\">a</w:t><w:tab/><w:t xml:space=\"preserve\">b</w:t>"),
              std::string::npos);
}

TEST(WordObject, BlankAtTheEdgeGetsPreserve)
{
    // Written by hand without xml:space, so the attribute found below can come from the edit
    // alone.
    Fixture doc(docx("<w:p><w:r><w:t>ab</w:t></w:r></w:p>"));
    EXPECT_EQ(runAndSave(doc.path, "b", " ", 0, kModeReplace), 1);
    // Without the attribute Word drops blanks at the edge of a text element, and the replacement
    // would seem to vanish.
    EXPECT_NE(doc.parts()["word/document.xml"].find("<w:t xml:space=\"preserve\">a </w:t>"), std::string::npos);
}

TEST(WordObject, PassesFollowTheirOptions)
{
    DocxSpec spec;
    spec.body = para("x main");
    spec.header = para("x head");
    spec.footer = para("x foot");
    // The separator note holds no text and adds nothing to the count, so the notes contribute one
    // match from the second entry.
    spec.footnotes = "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
                     "<w:footnote w:id=\"1\">" + para("x note") + "</w:footnote>";
    // With one "x" in each of four parts, the count is four less the number of parts skipped:
    // leaving out headers and footers takes away two at once, giving 2.
    struct Case {
        int flags;
        int count;
        const char* changed;   // m h f n: which parts have y
    } cases[] = {
        {0, 4, "mhfn"},
        {kWordSkipMain, 3, "hfn"},
        {kWordSkipHeadersFooters, 2, "mn"},
        {kWordSkipNotes, 3, "mhf"},
        {kWordSkipMain | kWordSkipHeadersFooters | kWordSkipNotes, 0, ""},
    };
    for (const Case& c : cases) {
        Fixture doc(spec);
        EXPECT_EQ(runAndSave(doc.path, "x", "y", c.flags, kModeReplace), c.count) << c.flags;
        auto parts = doc.parts();
        const std::string changed = c.changed;
        // Comparing two booleans tests both directions: a part named in the case must have
        // changed, and a part left out must not have.
        EXPECT_EQ(test::wordText(parts["word/document.xml"]).starts_with("y"), changed.find('m') != std::string::npos);
        EXPECT_EQ(test::wordText(parts["word/header1.xml"]).starts_with("y"), changed.find('h') != std::string::npos);
        EXPECT_EQ(test::wordText(parts["word/footer1.xml"]).starts_with("y"), changed.find('f') != std::string::npos);
        EXPECT_NE(test::wordText(parts["word/footnotes.xml"]).find("y note"), changed.find('n') != std::string::npos ? std::string::npos : 0u);
    }
}

TEST(WordObject, HeadersOfKindsTheSectionsDoNotShowAreLeftAlone)
{
    // A first-page header without a title page is not shown, so Word never searches it.
    DocxSpec spec = docx(para("body"));
    spec.header = para("x");
    Fixture doc(spec);
    auto parts = test::docxParts(spec);
    // Turns the section's header reference into a first-page one. The 16 is the length of the
    // attribute with its quotes, w:type="default".
    for (auto& [name, content] : parts)
        if (name == "word/document.xml") content.replace(content.find("w:type=\"default\""), 16, "w:type=\"first\"");
    test::writeZip(doc.path, parts);
    EXPECT_EQ(runAndSave(doc.path, "x", "y", 0, kModeReplace), 0);
    // Works on the parts in memory, which still hold the unchanged "x" and the first-page
    // reference. Adding titlePg makes that header visible, so the same search now finds it.
    for (auto& [name, content] : parts)
        if (name == "word/document.xml") content.replace(content.find("<w:sectPr>"), 10, "<w:sectPr><w:titlePg/>");
    test::writeZip(doc.path, parts);
    EXPECT_EQ(runAndSave(doc.path, "x", "y", 0, kModeReplace), 1);
}

// Word stores links in two ways, and the body has both: a hyperlink element, and a field whose
// shown text lies between its separate and end marks. The option has to cover the two alike.
TEST(WordObject, HyperlinkTextFollowsItsOption)
{
    const std::string body =
        "<w:p><w:r><w:t>x </w:t></w:r><w:hyperlink r:id=\"rId9\"><w:r><w:t>x link</w:t></w:r></w:hyperlink>"
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> HYPERLINK \"http://x\" </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>x field</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
    Fixture on(docx(body));
    // The three matches are the plain text, the element's text and the field's result. The "x"
    // inside the field's address is not among them.
    EXPECT_EQ(runAndSave(on.path, "x", "y", 0, kModeReplace), 3);
    Fixture off(docx(body));
    EXPECT_EQ(runAndSave(off.path, "x", "y", kWordSkipHyperlinks, kModeReplace), 1);
    EXPECT_EQ(test::wordText(off.parts()["word/document.xml"]), "y x linkx field\n");
    // Field instructions are never searched.
    EXPECT_NE(off.parts()["word/document.xml"].find("HYPERLINK \"http://x\""), std::string::npos);
}

TEST(WordObject, ProtectionIsRecognised)
{
    // documentProtection counts when it is enforced, by "1" or "true", and its edit kind is not
    // "none". writeProtection counts when it carries password data; a mere recommendation to open
    // read-only does not.
    struct Case {
        const char* settings;
        bool protectedDoc;
    } cases[] = {
        {"<w:documentProtection w:edit=\"readOnly\" w:enforcement=\"1\"/>", true},
        {"<w:documentProtection w:edit=\"forms\" w:enforcement=\"true\"/>", true},
        {"<w:documentProtection w:edit=\"readOnly\" w:enforcement=\"0\"/>", false},
        {"<w:documentProtection w:edit=\"none\" w:enforcement=\"1\"/>", false},
        {"<w:writeProtection w:recommended=\"1\"/>", false},
        {"<w:writeProtection w:cryptProviderType=\"rsaAES\" w:hashValue=\"x\"/>", true},
        {"<w:zoom w:percent=\"100\"/>", false},
    };
    for (const Case& c : cases) {
        DocxSpec spec = docx(para("x"));
        spec.settings = c.settings;
        Fixture doc(spec);
        TWordObject word;
        ASSERT_EQ(word.Open(doc.path), PackageStatus::Ok);
        EXPECT_EQ(word.IsProtected(), c.protectedDoc) << c.settings;
    }
}

TEST(WordObject, InsertToHeadAndFoot)
{
    Fixture doc(docx(para("middle") + para("end")));
    TWordObject word;
    ASSERT_EQ(word.Open(doc.path), PackageStatus::Ok);
    // The flag chooses the place: true puts the text before the first paragraph's text, false
    // after the last one's. The angle brackets are ordinary characters and have to be escaped in
    // the XML.
    EXPECT_EQ(word.InsertAtEnd(U"<head> ", true), WordPassResult::Ok);
    EXPECT_EQ(word.InsertAtEnd(U" foot", false), WordPassResult::Ok);
    // The count adds up over calls on one object, one for each insert.
    EXPECT_EQ(word.ReplaceCount, 2);
    std::string error;
    ASSERT_TRUE(word.Save(nullptr, error));
    EXPECT_EQ(test::wordText(doc.parts()["word/document.xml"]), "&lt;head&gt; middle\nend foot\n");

    // A self-closing paragraph has no run and no closing tag, so the insert must open the element
    // and make a run to hold the text.
    Fixture empty(docx("<w:p/>"));
    TWordObject blank;
    ASSERT_EQ(blank.Open(empty.path), PackageStatus::Ok);
    EXPECT_EQ(blank.InsertAtEnd(U"new", true), WordPassResult::Ok);
    ASSERT_TRUE(blank.Save(nullptr, error));
    EXPECT_EQ(test::wordText(empty.parts()["word/document.xml"]), "new\n");
}

TEST(WordObject, PackagesThatAreNoWordDocuments)
{
    test::TempDir dir;
    EXPECT_EQ(TWordObject().Open(dir / "missing.docx"), PackageStatus::Missing);
    // What follows the eight leading bytes is just the word "rest", so those bytes decide the
    // answer. It differs from NotAPackage so that a caller can tell a locked document from a stray
    // file.
    EXPECT_EQ(TWordObject().Open(dir.write("enc.docx", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest")),
              PackageStatus::Encrypted);
    EXPECT_EQ(TWordObject().Open(dir.write("text.docx", "plain text")), PackageStatus::NotAPackage);
    // Begins like a ZIP entry but has no directory behind it, so looking at the first bytes is not
    // enough to accept a file.
    EXPECT_EQ(TWordObject().Open(dir.write("cut.docx", "PK\x03\x04garbage")), PackageStatus::NotAPackage);
    DocxSpec spec = docx(para("x"));
    // A sound package with another main content type opens without error. Callers therefore need
    // IsWordDocument as well as the status from Open.
    spec.mainType = "application/xml";
    const std::string other = dir / "other.docx";
    test::writeZip(other, test::docxParts(spec));
    TWordObject word;
    ASSERT_EQ(word.Open(other), PackageStatus::Ok);
    EXPECT_FALSE(word.IsWordDocument());
}

}  // namespace
}  // namespace vrx::documents
