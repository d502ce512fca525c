/*
 * Runs the slide engine on small decks built in a temporary folder and checks the result code, the
 * count and the XML of the saved parts. The tests pin down which text belongs to a slide, how a
 * replacement is spread over formatted runs and line breaks, and which files are refused. They go
 * through replaceIn, which builds a new engine for each call, so a second call on the same path
 * works on what the first one saved.
 */
#include "documents/CellEngines.h"
#include "documents/DocumentEdit.h"
#include "documents/PowerPointObject.h"
#include "engines/ResultCodes.h"

#include "documents/DocumentFixtures.h"

#include <gtest/gtest.h>

namespace vrx::documents {
namespace {

using test::shape;
using test::slideParagraph;

// The default options ignore case, so "WORD" finds "word". A caller that does not need the number
// of replacements leaves `count` null.
int replaceIn(const std::string& path, const std::string& find, const std::string& replace, int mode, int* count = nullptr)
{
    engines::TRequestOptions options;
    const auto r = engines::InitReplacerStructure(find, replace, options);
    TMSPowerPointReplacer engine(nullptr, mode, &r, false, 0);
    const int result = engine.ProcessFile(path);
    if (count) *count = engine.ReplaceCount;
    return result;
}

// Shapes in groups (nested too) and table cells are on the slide as users see it; the notes
// are not.
TEST(PowerPointEngine, SlidesShapesGroupsAndTablesChangeNotesDoNot)
{
    test::TempDir dir;
    const std::string path = dir / "deck.pptx";
    // One group inside another, each with a shape of its own, so the search has to go down more
    // than one level.
    const std::string group = "<p:grpSp><p:nvGrpSpPr/><p:grpSpPr/>" + shape(slideParagraph("word in group")) +
                              "<p:grpSp><p:nvGrpSpPr/><p:grpSpPr/>" + shape(slideParagraph("word nested")) +
                              "</p:grpSp></p:grpSp>";
    const std::string table =
        "<p:graphicFrame><p:nvGraphicFramePr/><p:xfrm/><a:graphic><a:graphicData><a:tbl><a:tr h=\"1\">"
        "<a:tc><a:txBody><a:bodyPr/>" + slideParagraph("word in cell") + "</a:txBody><a:tcPr/></a:tc>"
        "<a:tc><a:txBody><a:bodyPr/>" + slideParagraph("a word, word") + "</a:txBody></a:tc>"
        "</a:tr></a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
    test::writeZip(path, test::pptxParts({shape(slideParagraph("first word")) + group + table,
                                          shape(slideParagraph("word two"))},
                                         "word in notes"));
    const auto before = test::readZip(path);
    int count = 0;
    EXPECT_EQ(replaceIn(path, "WORD", "term", kModeReplace, &count), engines::kResultSuccessful);
    // Six on the first slide (title, group, nested group, first cell, and two in the second cell)
    // and one on the second. The word in the notes would make it eight.
    EXPECT_EQ(count, 7);
    auto after = test::readZip(path);
    const std::string& slide = after["ppt/slides/slide1.xml"];
    for (const char* text : {"<a:t>first term</a:t>", "<a:t>term in group</a:t>", "<a:t>term nested</a:t>",
                             "<a:t>term in cell</a:t>", "<a:t>a term, term</a:t>"})
        EXPECT_NE(slide.find(text), std::string::npos) << text << "\n" << slide;
    EXPECT_NE(after["ppt/slides/slide2.xml"].find("<a:t>term two</a:t>"), std::string::npos);
    // Compared after unpacking: parts without a replacement must keep their content byte for byte.
    EXPECT_EQ(after["ppt/notesSlides/notesSlide1.xml"], before.at("ppt/notesSlides/notesSlide1.xml"));
    EXPECT_EQ(after["ppt/presentation.xml"], before.at("ppt/presentation.xml"));
}

TEST(PowerPointEngine, TextOnlyInNotesIsNotFound)
{
    test::TempDir dir;
    const std::string path = dir / "deck.pptx";
    test::writeZip(path, test::pptxParts({shape(slideParagraph("title"))}, "secret"));
    const std::string before = test::readFile(path);
    EXPECT_EQ(replaceIn(path, "secret", "x", kModeReplace), engines::kResultUnchanged);
    EXPECT_EQ(replaceIn(path, "secret", "", kModeJustFind), engines::kResultUnchanged);
    // The whole package is compared, so even a rewrite with the same text but other zip bytes
    // would show.
    EXPECT_EQ(test::readFile(path), before);
}

TEST(PowerPointEngine, LineBreaksAndRunsInAFrame)
{
    test::TempDir dir;
    const std::string path = dir / "deck.pptx";
    // The text is "abcd", a line break, then "ef", with "ab" bold and "cd" italic.
    const std::string paragraph =
        "<a:p><a:r><a:rPr b=\"1\"/><a:t>ab</a:t></a:r><a:r><a:rPr i=\"1\"/><a:t>cd</a:t></a:r><a:br><a:rPr/></a:br>"
        "<a:r><a:t>ef</a:t></a:r></a:p>";
    test::writeZip(path, test::pptxParts({shape(paragraph)}));
    // "bc" covers the end of the bold run and the start of the italic one. The new text takes the
    // format of the run where the match begins: "aX", a break element and "Y" are bold, while the
    // remaining "d" stays italic.
    EXPECT_EQ(replaceIn(path, "bc", "X\r\nY", kModeReplace), engines::kResultSuccessful);
    const std::string slide = test::readZip(path)["ppt/slides/slide1.xml"];
    EXPECT_NE(slide.find("<a:r><a:rPr b=\"1\"/><a:t>aX</a:t></a:r><a:br/><a:r><a:rPr b=\"1\"/><a:t>Y</a:t></a:r>"
                         "<a:r><a:rPr i=\"1\"/><a:t>d</a:t></a:r><a:br><a:rPr/></a:br>"),
              std::string::npos)
        << slide;
    // The line break is a character of the text: "d" + break + "e" can be found.
    int count = 0;
    // The paragraph now reads "aX", break, "Yd", break, "ef". The ? stands where the second break
    // is, so "d", break and "e" turn into one "-" and "f" is left in its own run.
    EXPECT_EQ(replaceIn(path, "d?e", "-", kModeReplace, &count), engines::kResultSuccessful);
    EXPECT_EQ(count, 1);
    EXPECT_NE(test::readZip(path)["ppt/slides/slide1.xml"].find("<a:t>-</a:t></a:r><a:r><a:t>f</a:t>"), std::string::npos)
        << test::readZip(path)["ppt/slides/slide1.xml"];
}

TEST(PowerPointEngine, ProtectedAndForeignFiles)
{
    test::TempDir dir;
    const std::string path = dir / "deck.pptx";
    auto parts = test::pptxParts({shape(slideParagraph("x"))});
    for (auto& [name, content] : parts)
        if (name == "ppt/presentation.xml")
            content.replace(content.find("</p:presentation>"), 0, "<p:modifyVerifier cryptProviderType=\"rsaAES\"/>");
    test::writeZip(path, parts);
    EXPECT_EQ(replaceIn(path, "x", "y", kModeReplace), engines::kResultProtected);
    // The compound file signature alone, with no stream name after it, counts as encrypted under
    // the .pptx name.
    EXPECT_EQ(replaceIn(dir.write("e.pptx", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)), "x", "y", kModeReplace),
              engines::kResultProtected);
    // The older kind is a failure, not a protected file.
    EXPECT_EQ(replaceIn(dir.write("old.ppt", "binary"), "x", "y", kModeReplace), engines::kResultFailed);
}

}  // namespace
}  // namespace vrx::documents
