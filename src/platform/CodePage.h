#pragma once
// Conversion between UTF-8 and another encoding with iconv. The 8-bit code page (content
// search encoding 0, default Windows-1252) and the OEM code page (the Replacer's DOS option,
// default CP437, CP866 under a Cyrillic locale) are settings; these are their defaults.

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vrx::os {

inline constexpr const char* kDefaultAnsiCodePage = "WINDOWS-1252";
std::string defaultOemCodePage();   // from LANG/LC_ALL: CP866 for ru/uk/be/bg, else CP437

class CodePageConverter {
public:
    CodePageConverter(const std::string& from, const std::string& to);
    ~CodePageConverter();
    CodePageConverter(const CodePageConverter&) = delete;
    CodePageConverter& operator=(const CodePageConverter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts text; a character the target lacks becomes '?'; nullopt when not valid().
    std::optional<std::string> convert(std::string_view text) const;

private:
    iconv_t cd_;
    bool fromUtf8_ = false;
};

// A code page the settings offer: iconv's name and the name users know it by.
struct KnownCodePage {
    const char* iconvName;
    const char* commonName;
};
// The 8-bit (ANSI), ISO, KOI8 and DOS pages users meet, those this iconv can convert.
std::vector<KnownCodePage> knownCodePages();
// True when iconv converts between UTF-8 and codePage in both directions.
bool codePageIsUsable(const std::string& codePage);

// Shorthands; nullopt when the code page name is unknown to iconv.
std::optional<std::string> fromUtf8(std::string_view text, const std::string& codePage);
std::optional<std::string> toUtf8(std::string_view text, const std::string& codePage);

}  // namespace vrx::os
