#include "engines/ReplaceRequest.h"

#include "platform/CaseMapping.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vrx::engines {

const std::string& TReplaceRequest::UpperForm() const
{
    return (!CaseSensitive && FindUpper.size() == Find.size()) ? FindUpper : Find;
}

namespace {

std::string oemCodePage(const TRequestOptions& options)
{
    return options.OemCodePage.empty() ? os::defaultOemCodePage() : options.OemCodePage;
}

// Converts one text to the OEM code page character by character; nullopt marks a character
// the code page lacks (the converter would have written "?" for it).
std::vector<std::optional<std::string>> toOemCharacters(std::string_view text, const os::CodePageConverter& converter)
{
    std::vector<std::optional<std::string>> out;
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const size_t length = static_cast<size_t>(os::decodeUtf8(text, i, c));
        const std::string_view character = text.substr(i, length);
        auto converted = converter.convert(character);
        if (converted && *converted == "?" && character != "?") converted.reset();
        out.push_back(std::move(converted));
        i += length;
    }
    return out;
}

std::string withoutLineFeeds(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

// The request's texts in the OEM code page. A letter whose other case form the code page
// lacks is matched by the form it has (never by a "?" standing in for the missing one); a text
// the code page cannot hold at all is refused, since writing "?" would change the file wrongly.
void convertToOem(TReplaceRequest& request, const TRequestOptions& options)
{
    const std::string codePage = oemCodePage(options);
    const os::CodePageConverter converter("UTF-8", codePage);
    if (!converter.valid()) throw std::invalid_argument("unknown code page: " + codePage);
    auto lower = toOemCharacters(request.Find, converter);
    const bool folded = !request.FindUpper.empty();
    auto upper = folded ? toOemCharacters(request.FindUpper, converter) : lower;
    std::string find, findUpper;
    for (size_t k = 0; k < lower.size(); ++k) {
        std::optional<std::string>& lo = lower[k];
        std::optional<std::string>& up = k < upper.size() ? upper[k] : lower[k];
        if (!lo && !up) throw std::invalid_argument("the find text has characters the DOS character set lacks");
        if (!lo) lo = up;
        if (!up || up->size() != lo->size()) up = lo;
        find += *lo;
        findUpper += *up;
    }
    std::string replace;
    for (const auto& character : toOemCharacters(request.Replace, converter)) {
        if (!character) throw std::invalid_argument("the replace text has characters the DOS character set lacks");
        replace += *character;
    }
    request.Find = std::move(find);
    request.FindUpper = folded ? std::move(findUpper) : std::string();
    request.Replace = std::move(replace);
}

}  // namespace

std::string ConvertLikeRequest(std::string_view text, const TRequestOptions& options)
{
    if (!options.DosCharset) return std::string(text);
    const std::string codePage = oemCodePage(options);
    auto converted = os::fromUtf8(text, codePage);
    if (!converted) throw std::invalid_argument("unknown code page: " + codePage);
    return std::move(*converted);
}

TReplaceRequest InitReplacerStructure(std::string_view find, std::string_view replace,
                                      const TRequestOptions& options)
{
    TReplaceRequest request;
    request.CaseSensitive = options.CaseSensitive;
    request.WholeWord = options.WholeWord;
    if (!options.CaseSensitive && options.CaseBoxEnabled) {
        request.Find = os::toLowerCase(find);
        request.FindUpper = os::toUpperCase(find);
    } else {
        request.Find = std::string(find);
    }
    request.Replace = std::string(replace);
    if (options.DosCharset) convertToOem(request, options);
    // The matcher compares the two forms position by position; should a code page ever give
    // them different lengths, match exactly rather than against misaligned bytes.
    if (request.FindUpper.size() != request.Find.size()) request.FindUpper.clear();
    return request;
}

TRequestTexts ReadReplaceRequest(const TReplaceRequest& request)
{
    TRequestTexts texts;
    texts.Flags = (request.CaseSensitive ? 1 : 0) | (request.WholeWord ? 4 : 0);
    texts.Find = withoutLineFeeds(request.Find);
    texts.Replace = withoutLineFeeds(request.Replace);
    return texts;
}

}  // namespace vrx::engines
