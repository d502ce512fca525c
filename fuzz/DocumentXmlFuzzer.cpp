// The document parts' readers and writers on arbitrary bytes: the first line is a find text,
// the rest a part. No crash and no hang; a part that reads well is written back byte for byte
// when nothing changes, and after a replace it still reads well.
#include "documents/DocumentEdit.h"
#include "documents/SheetCells.h"
#include "documents/StoryScanners.h"
#include "documents/TextPattern.h"
#include "documents/XmlTokenizer.h"

#include <cstdlib>
#include <string_view>

using namespace vrx::documents;

namespace {

void check(bool ok)
{
    if (!ok) std::abort();
}

void exercise(std::string_view xml, const TextPattern& pattern, bool word)
{
    StoryText story;
    const bool read = word ? scanWordStory(xml, WordScanOptions{}, story) : scanSlide(xml, story);
    if (!read) return;
    const TextFormat& format = word ? wordTextFormat() : slideTextFormat();
    check(rewritePart(xml, story, {}, format) == xml);
    const StoryPass pass = runPattern(story, pattern, kModeReplace, [](auto, const auto&) { return std::u32string(U"<&>"); });
    if (!pass.changed) return;
    const std::string changed = rewritePart(xml, story, pass.changes, format);
    StoryText again;
    check(word ? scanWordStory(changed, WordScanOptions{}, again) : scanSlide(changed, again));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t newline = text.find('\n');
    const std::u32string find = toU32(text.substr(0, std::min<size_t>(newline, 40)));
    const std::string_view xml = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);

    if (const auto wildcard = TextPattern::word(find, false, false, true)) wildcard->findAll(toU32(xml.substr(0, 2000)));
    const auto plain = TextPattern::word(find, false, true, false);
    if (!find.empty() && plain) {
        exercise(xml, *plain, true);
        exercise(xml, *plain, false);
    }
    forEachCell(xml, [](const SheetCell& cell) {
        check(cell.begin <= cell.end && cell.valueBegin <= cell.valueEnd);
        return true;
    });
    std::vector<StringItem> items;
    if (scanSharedStrings(xml, items))
        for (const StringItem& item : items) {
            StoryText story;
            scanStringItem(xml, item.contentBegin, item.contentEnd, story);
        }
    sheetIsProtected(xml);
    return 0;
}
