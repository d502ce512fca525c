#pragma once
// The request of one Replacer run, built from what the user typed and chose as the Replacer
// window builds it on start: the mode's texts, the case and word options each mode allows,
// the insert-between split, the OEM conversion, and the run's parameter values.

#include "core/UserParameters.h"
#include "engines/RegexPattern.h"
#include "engines/RegexStream.h"
#include "engines/ReplaceRequest.h"
#include "engines/TextMatcher.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace vrx::jobs {

struct TReplaceInput {
    int Mode = engines::kModeReplace;   // 1, 2, 4, 8, 16, 32, 64 or 128
    std::string Find;                   // for modes 4 and 64 the text to insert
    std::string Replace;
    std::string Ending;                 // mode 32 only
    bool CaseSensitive = false;
    bool WholeWord = false;
    bool DosCharset = false;
    std::string OemCodePage;            // empty: the default OEM code page
    bool CreateBackup = true;
    bool DetectUtf16WithoutMark = false;
    // Find is a regular expression and Replace its replace text ($1, ${name}, $$).
    bool Regex = false;
    std::size_t RegexReach = engines::kDefaultRegexReach;   // how far one match may reach
    // The texts hold CR LF line breaks (as the Replacer window sends them) that are to follow
    // each plain file's own line ending: LF in a file whose first line break is LF, or that
    // has none yet. Documents and CR LF files take the texts as they are.
    bool FollowFileLineEnds = false;
};

// The regular expression or its replace text does not compile: PCRE2's message and the offset.
class TRegexInputError : public std::invalid_argument {
public:
    TRegexInputError(const std::string& what, engines::TRegexError error)
        : std::invalid_argument(what), Error(std::move(error))
    {
    }
    engines::TRegexError Error;
};

struct TReplaceJob {
    int Mode = engines::kModeReplace;
    engines::TReplaceRequest Request;
    std::int32_t FirstPartLen = 0;   // mode 32: request bytes of the find text before the ending
    bool CreateBackup = true;
    // Files in a Unicode encoding (a byte-order mark, or UTF-16 recognised without one) are
    // changed through their UTF-8 text, with the texts as typed: no DOS conversion.
    engines::TReplaceRequest UnicodeRequest;
    std::int32_t UnicodeFirstPartLen = 0;
    bool DetectUtf16WithoutMark = false;
    // A regular-expression run (plain files only; documents are not supported then): the
    // pattern, and what a match becomes (none when only counting).
    std::shared_ptr<const engines::TRegex> Regex;
    std::shared_ptr<const engines::TRegexReplacement> RegexReplacement;
    std::size_t RegexReach = engines::kDefaultRegexReach;
    // What files without a mark are read as: "bytes", or the code page the texts were converted to.
    std::string UnmarkedEncoding = "bytes";
    // With FollowFileLineEnds: the same job with LF line breaks, for plain files that use LF.
    std::shared_ptr<const TReplaceJob> LfJob;
};

// Whether the file's first line break is CR LF (in UTF-8, 8-bit or UTF-16 text); false for a
// file without one, or that cannot be read.
bool UsesCrLfLineEnds(const std::string& path);

bool IsReplaceMode(int mode);

// Builds the job. Throws std::invalid_argument for an unknown mode, an empty find text (the
// window never starts then) or an unknown OEM code page; TRegexInputError for a regular
// expression or replace text that does not compile, or a mode it does not go with (modes
// replace, delete, before, after and count do). When parameters is set, records
// "TypeOfReplacing", "CreateBackUpCopy", "sizeOfFirstPart" (mode 32) and "MSWORD_WHOLEWORD".
TReplaceJob PrepareReplaceJob(const TReplaceInput& input, TUserParameters* parameters = nullptr);

}  // namespace vrx::jobs
