// How the request of a run is built from what the user typed, mode by mode.

#include "jobs/DocumentEngines.h"
#include "jobs/ReplaceJob.h"

#include <gtest/gtest.h>

namespace vrx {
namespace {

using namespace jobs;

// Each mode is a single bit, and every one is tried with the same texts. Modes 1, 8, 16 and 32
// pass the replace text on; for 2, 4, 64 and 128 the request carries an empty one, whatever was
// typed.
TEST(PrepareReplaceJob, ModesThatSendNoReplaceTextDropIt)
{
    for (const int mode : {1, 2, 4, 8, 16, 32, 64, 128}) {
        TReplaceInput input;
        input.Mode = mode;
        input.Find = "f";
        input.Replace = "r";
        const TReplaceJob job = PrepareReplaceJob(input);
        const bool sends = mode == 1 || mode == 8 || mode == 16 || mode == 32;
        EXPECT_EQ(job.Request.Replace, sends ? "r" : "") << mode;
        EXPECT_EQ(job.Mode, mode);
    }
}

// Without case sensitivity the request carries a small and a capital form with the same number of
// bytes, so one offset means the same letter in both. A letter whose other case would break that
// stays as it is in both forms.
TEST(PrepareReplaceJob, CaseFoldingGivesBothFormsOfEqualLength)
{
    TReplaceInput input;
    // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
    // and the e would become part of it.
    input.Find = "Stra\xC3\x9F" "e \xC3\x89t\xC3\xA9";   // "Straße Été": ß has no capital of its length
    const TReplaceJob job = PrepareReplaceJob(input);
    EXPECT_FALSE(job.Request.CaseSensitive);
    EXPECT_EQ(job.Request.Find, "stra\xC3\x9F" "e \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(job.Request.FindUpper, "STRA\xC3\x9F" "E \xC3\x89T\xC3\x89");

    input.CaseSensitive = true;
    const TReplaceJob exact = PrepareReplaceJob(input);
    EXPECT_EQ(exact.Request.Find, input.Find);
    // An exact search has one form only, so the capital one stays empty.
    EXPECT_TRUE(exact.Request.FindUpper.empty());
}

// In modes 4 and 64 the find text is what gets inserted, so it must not be folded to small letters
// although CaseSensitive is off, and WholeWord is dropped even when set.
TEST(PrepareReplaceJob, HeadAndFootInsertTheTextExactlyAsTyped)
{
    for (const int mode : {4, 64}) {
        TReplaceInput input;
        input.Mode = mode;
        input.Find = "MiXed Header";
        input.CaseSensitive = false;   // the box was on before switching; the mode clears it
        input.WholeWord = true;
        const TReplaceJob job = PrepareReplaceJob(input);
        EXPECT_EQ(job.Request.Find, "MiXed Header");
        EXPECT_FALSE(job.Request.WholeWord);
    }
}

// Find and Ending travel as one joined text, and FirstPartLen marks where to split it again:
// "<b></b>" with 3 gives "<b>" and "</b>". Both halves are folded, since the case is ignored here.
TEST(PrepareReplaceJob, InsertBetweenSplitsTheFindText)
{
    TReplaceInput input;
    input.Mode = 32;
    input.Find = "<B>";
    input.Ending = "</B>";
    input.Replace = "X";
    // The optional second argument receives the run's settings as text, numbers included.
    TUserParameters parameters("Replacer");
    const TReplaceJob job = PrepareReplaceJob(input, &parameters);
    EXPECT_EQ(job.Request.Find, "<b></b>");
    EXPECT_EQ(job.FirstPartLen, 3);
    EXPECT_EQ(parameters.GetValue("sizeOfFirstPart"), "3");
    EXPECT_EQ(parameters.GetValue("TypeOfReplacing"), "32");
    EXPECT_EQ(parameters.GetValue("CreateBackUpCopy"), "-1");
    EXPECT_EQ(parameters.GetValue("MSWORD_WHOLEWORD"), "0");
}

TEST(PrepareReplaceJob, DosCharsetConvertsEveryTextAndMeasuresTheFirstPartConverted)
{
    TReplaceInput input;
    input.Mode = 32;
    input.Find = "\xC3\xA9";   // é: two bytes in UTF-8, one in CP437
    input.Ending = "\xC3\xA0";  // à
    input.Replace = "\xC3\x84";   // Ä
    input.DosCharset = true;
    input.OemCodePage = "CP437";
    const TReplaceJob job = PrepareReplaceJob(input);
    EXPECT_EQ(job.Request.Find, "\x82\x85");
    // À has no DOS form: that position matches the small letter only, never a "?".
    EXPECT_EQ(job.Request.FindUpper, "\x90\x85");
    EXPECT_EQ(job.Request.Replace, "\x8E");
    // Counted after conversion: é is one byte in CP437, while its two UTF-8 bytes would put the
    // split past the end of the first part.
    EXPECT_EQ(job.FirstPartLen, 1);
}

TEST(PrepareReplaceJob, RejectsWhatTheWindowNeverStarts)
{
    TReplaceInput empty;
    EXPECT_THROW(PrepareReplaceJob(empty), std::invalid_argument);
    TReplaceInput badMode;
    badMode.Find = "x";
    // 1 and 2 are each accepted alone, but their sum is not: modes cannot be combined.
    badMode.Mode = 3;
    EXPECT_THROW(PrepareReplaceJob(badMode), std::invalid_argument);
    TReplaceInput badCodePage;
    // A find text is set here and below so that the empty one cannot be the cause of the
    // exception.
    badCodePage.Find = "x";
    badCodePage.DosCharset = true;
    badCodePage.OemCodePage = "NO-SUCH-CODE-PAGE";
    EXPECT_THROW(PrepareReplaceJob(badCodePage), std::invalid_argument);
    TReplaceInput noDosForm;   // writing "?" for the euro sign would corrupt the files
    noDosForm.Find = "x";
    noDosForm.Replace = "5 \xE2\x82\xAC";
    noDosForm.DosCharset = true;
    noDosForm.OemCodePage = "CP437";
    EXPECT_THROW(PrepareReplaceJob(noDosForm), std::invalid_argument);
}

// Only the ending after the last dot counts, so "archive.doc.gz" is plain, and a name without a
// dot, such as "doc", has no ending to match.
TEST(DocumentKind, ChosenByNameIgnoringCase)
{
    const TDocumentKindLists kinds;
    const std::pair<const char*, TDocumentKind> cases[] = {
        {"report.DOC", TDocumentKind::Word},      {"notes.txt", TDocumentKind::Plain},
        {"a.docx", TDocumentKind::Word},          {"sheet.XlsX", TDocumentKind::Excel},
        {"show.pps", TDocumentKind::PowerPoint},  {"page.mht", TDocumentKind::PowerPoint},
        {"letter.odt", TDocumentKind::Writer},    {"doc", TDocumentKind::Plain},
        {"archive.doc.gz", TDocumentKind::Plain}, {"x.pptx", TDocumentKind::PowerPoint},
        {"t.DOTM", TDocumentKind::Word},          {"s.ppsx", TDocumentKind::PowerPoint},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(kinds.DocumentKind(name), kind) << name;
}

}  // namespace
}  // namespace vrx
