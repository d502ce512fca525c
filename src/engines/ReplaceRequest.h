#pragma once
// The Replacer's single find/replace pair as the engines read it, and how it is built from the
// texts the user typed.

#include <cstdint>
#include <string>
#include <string_view>

namespace vrx::engines {

struct TReplaceRequest {
    bool CaseSensitive = false;
    bool WholeWord = false;
    // The find text; in small letters when the search is not case-sensitive.
    std::string Find;
    // The find text in capital letters, byte for byte as long as Find; empty when the search
    // is case-sensitive (or the case box was disabled).
    std::string FindUpper;
    std::string Replace;

    std::int32_t FindLen() const { return static_cast<std::int32_t>(Find.size()); }
    std::int32_t ReplaceLen() const { return static_cast<std::int32_t>(Replace.size()); }
    // The capital-letter form a matcher compares against: FindUpper when it is filled, else Find.
    const std::string& UpperForm() const;
};

struct TRequestOptions {
    bool CaseSensitive = false;
    // False in the modes that disable the case box (insert to head and to foot): the find text
    // is then kept exactly as typed.
    bool CaseBoxEnabled = true;
    bool WholeWord = false;
    // Convert the texts to the DOS (OEM) code page; only the converted form is searched and written.
    bool DosCharset = false;
    std::string OemCodePage;   // empty: os::defaultOemCodePage()
};

// Builds the request: case folding by the equal-length case mapping, then the optional OEM
// conversion. Throws std::invalid_argument when the OEM code page is unknown or cannot hold
// the texts.
TReplaceRequest InitReplacerStructure(std::string_view find, std::string_view replace,
                                      const TRequestOptions& options);

// The texts converted as the request converts them (for lengths measured in request bytes,
// such as the first part of an insert-between find text).
std::string ConvertLikeRequest(std::string_view text, const TRequestOptions& options);

// What the document engines read from a request: flags 1 = case-sensitive, 4 = whole word;
// both texts without line-feed bytes, so a CR LF break arrives as one CR.
struct TRequestTexts {
    int Flags = 0;
    std::string Find;
    std::string Replace;
};
TRequestTexts ReadReplaceRequest(const TReplaceRequest& request);

}  // namespace vrx::engines
