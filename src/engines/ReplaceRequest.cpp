#include "engines/ReplaceRequest.h"

#include "platform/CaseMapping.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <stdexcept>

namespace vrx::engines {

const std::string& TReplaceRequest::UpperForm() const
{
    return (!CaseSensitive && FindUpper.size() == Find.size()) ? FindUpper : Find;
}

namespace {

std::string toOem(std::string_view text, const TRequestOptions& options)
{
    const std::string codePage = options.OemCodePage.empty() ? os::defaultOemCodePage() : options.OemCodePage;
    auto converted = os::fromUtf8(text, codePage);
    if (!converted) throw std::invalid_argument("unknown code page: " + codePage);
    return std::move(*converted);
}

std::string withoutLineFeeds(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

}  // namespace

std::string ConvertLikeRequest(std::string_view text, const TRequestOptions& options)
{
    return options.DosCharset ? toOem(text, options) : std::string(text);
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
    if (options.DosCharset) {
        request.Find = toOem(request.Find, options);
        if (!request.FindUpper.empty()) request.FindUpper = toOem(request.FindUpper, options);
        request.Replace = toOem(request.Replace, options);
    }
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
