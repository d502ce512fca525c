/*
 * Turns the typed texts and options into what the engines work with: a request for 8-bit files and
 * documents, one for Unicode text, and, when asked for, a compiled regular expression and a second
 * job with LF line breaks. PrepareReplaceJob calls itself once for that second job, so the same
 * mode rules apply to both. UsesCrLfLineEnds tells, for one plain file, which of the two jobs
 * fits.
 */
#include "jobs/ReplaceJob.h"

#include "platform/CodePage.h"
#include "platform/FileHandle.h"
#include "platform/Files.h"
#include "platform/SystemCalls.h"

#include <stdexcept>

namespace vrx::jobs {

using namespace engines;

bool IsReplaceMode(int mode)
{
    switch (mode) {
    case kModeReplace:
    case kModeDelete:
    case kModeInsertToHead:
    case kModeInsertAfter:
    case kModeInsertBefore:
    case kModeInsertBetween:
    case kModeInsertToFoot:
    case kModeJustFind: return true;
    default: return false;
    }
}

bool UsesCrLfLineEnds(const std::string& path)
{
    os::FileHandle file = os::openForReading(path);
    if (!file) return false;
    char buffer[65536];
    const ssize_t n = os::readFull(file.get(), buffer, sizeof buffer);
    // The first LF within the bytes read decides, and later ones are not looked at. An empty read
    // skips the loop and gives false.
    for (ssize_t i = 0; i < n; ++i) {
        if (buffer[i] != '\n') continue;
        // CR LF, or its UTF-16 forms: 0D 00 0A 00 and 00 0D 00 0A.
        if (i >= 1 && buffer[i - 1] == '\r') return true;
        return i >= 2 && buffer[i - 1] == '\0' && buffer[i - 2] == '\r';
    }
    return false;
}

TReplaceJob PrepareReplaceJob(const TReplaceInput& input, TUserParameters* parameters)
{
    if (!IsReplaceMode(input.Mode)) throw std::invalid_argument("unknown replace mode " + std::to_string(input.Mode));
    if (input.Find.empty()) throw std::invalid_argument("No Text in window");

    const int mode = input.Mode;
    const bool atEnds = mode == kModeInsertToHead || mode == kModeInsertToFoot;
    TRequestOptions options;
    // Head and foot clear and disable both boxes: the text goes in exactly as typed.
    options.CaseSensitive = atEnds ? false : input.CaseSensitive;
    options.CaseBoxEnabled = !atEnds;
    options.WholeWord = atEnds ? false : input.WholeWord;
    options.DosCharset = input.DosCharset;
    options.OemCodePage = input.OemCodePage;

    TReplaceJob job;
    job.Mode = mode;
    job.CreateBackup = input.CreateBackup;
    job.DetectUtf16WithoutMark = input.DetectUtf16WithoutMark;
    std::string find = input.Find;
    std::string replace = input.Replace;
    // The engine gets both parts as one find text and splits it by length: Find "ab" with Ending
    // "cd" becomes "abcd" with a first part of 2. The lengths must be taken before the ending is
    // appended.
    if (mode == kModeInsertBetween) {
        // Measured in request bytes: the OEM form of a text can be shorter than its UTF-8 form.
        job.FirstPartLen = static_cast<std::int32_t>(ConvertLikeRequest(find, options).size());
        // The unconverted request needs its own length: an "é" that takes one byte in the OEM code
        // page counts 1 above and 2 here.
        job.UnicodeFirstPartLen = static_cast<std::int32_t>(find.size());
        find += input.Ending;
    }
    // These modes use only the find text, so a replace text left over in the input must not reach
    // the request.
    if (mode == kModeDelete || atEnds || mode == kModeJustFind) replace.clear();
    job.Request = InitReplacerStructure(find, replace, options);
    TRequestOptions unicode = options;
    unicode.DosCharset = false;
    // Without the DOS character set nothing is converted, so one request serves both kinds of
    // file.
    job.UnicodeRequest = options.DosCharset ? InitReplacerStructure(find, replace, unicode) : job.Request;
    if (options.DosCharset) job.UnmarkedEncoding = options.OemCodePage.empty() ? os::defaultOemCodePage() : options.OemCodePage;

    if (input.Regex) {
        // PCRE matching has no place for a split find text or for text that is only inserted, so
        // these modes are refused before compiling.
        if (mode == kModeInsertBetween || atEnds)
            throw TRegexInputError("a regular expression goes with the modes replace, delete, before, after and count",
                                   {});
        if (input.DosCharset)
            throw TRegexInputError("a regular expression reads UTF-8 text: not with the DOS character set or a code page", {});
        TRegexError error;
        std::shared_ptr<const TRegex> regex = TRegex::Compile(input.Find, input.CaseSensitive, input.WholeWord, error);
        if (!regex)
            throw TRegexInputError("the regular expression does not compile at offset " + std::to_string(error.Offset) +
                                       ": " + error.Message,
                                   error);
        // When only counting, RegexReplacement stays null.
        if (mode != kModeJustFind) {
            auto replacement = std::make_shared<TRegexReplacement>();
            // Group 0 is the whole match, and its place in the replacement makes the mode: for the
            // match "cat" and the text "s", insert after gives "cats" and insert before gives
            // "scat". Hence one append comes before Parse and the other after it.
            if (mode == kModeInsertAfter) replacement->AppendGroup(0);
            if (mode != kModeDelete && !replacement->Parse(input.Replace, *regex, error))
                throw TRegexInputError("the replace text cannot be used at offset " + std::to_string(error.Offset) +
                                           ": " + error.Message,
                                       error);
            if (mode == kModeInsertBefore) replacement->AppendGroup(0);
            job.RegexReplacement = std::move(replacement);
        }
        job.Regex = std::move(regex);
        job.RegexReach = input.RegexReach;
    }

    if (input.FollowFileLineEnds && !input.Regex) {
        auto lf = [](std::string text) {
            // Erasing the CR leaves the LF at the same position, so the search can go on from
            // there.
            for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
            return text;
        };
        TReplaceInput lfInput = input;
        // Cleared so that the inner call does not build an LF job of its own.
        lfInput.FollowFileLineEnds = false;
        lfInput.Find = lf(input.Find);
        lfInput.Replace = lf(input.Replace);
        lfInput.Ending = lf(input.Ending);
        // A second job is made only when a text really held CR LF; otherwise LfJob stays null and
        // the one job serves every file. No parameters are passed, so the recorded first part
        // length is that of the texts as typed.
        if (lfInput.Find != input.Find || lfInput.Replace != input.Replace || lfInput.Ending != input.Ending)
            job.LfJob = std::make_shared<const TReplaceJob>(PrepareReplaceJob(lfInput));
    }

    if (parameters != nullptr) {
        if (mode == kModeInsertBetween) parameters->SetDefault("sizeOfFirstPart", std::to_string(job.FirstPartLen));
        parameters->SetDefault("TypeOfReplacing", std::to_string(mode));
        parameters->SetDefault("CreateBackUpCopy", input.CreateBackup ? "-1" : "0");
        parameters->SetValue("MSWORD_WHOLEWORD", options.WholeWord ? "-1" : "0");
    }
    return job;
}

}  // namespace vrx::jobs
