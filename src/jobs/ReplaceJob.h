#pragma once
// The request of one Replacer run, built from what the user typed and chose as the Replacer
// window builds it on start: the mode's texts, the case and word options each mode allows,
// the insert-between split, the OEM conversion, and the run's parameter values.

#include "core/UserParameters.h"
#include "engines/ReplaceRequest.h"
#include "engines/TextMatcher.h"

#include <cstdint>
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
    // What files without a mark are read as: "bytes", or the code page the texts were converted to.
    std::string UnmarkedEncoding = "bytes";
};

bool IsReplaceMode(int mode);

// Builds the job. Throws std::invalid_argument for an unknown mode, an empty find text (the
// window never starts then) or an unknown OEM code page. When parameters is set, records
// "TypeOfReplacing", "CreateBackUpCopy", "sizeOfFirstPart" (mode 32) and "MSWORD_WHOLEWORD".
TReplaceJob PrepareReplaceJob(const TReplaceInput& input, TUserParameters* parameters = nullptr);

}  // namespace vrx::jobs
