#include "jobs/FileMacros.h"

#include "batch/BatchText.h"
#include "tables/TableCompiler.h"

#include <cctype>

namespace vrx::batch {
namespace {

bool isDatePrefix(std::string_view text, std::size_t at)
{
    static constexpr std::string_view kDate = "date:";
    if (text.size() - at < kDate.size()) return false;
    for (std::size_t i = 0; i < kDate.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != kDate[i]) return false;
    return true;
}

}  // namespace

std::optional<TBatchBlock> BuildPairBlock(std::string_view text)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find('\x01', start);
        items.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    if (items.empty() || items.size() % 2 != 0) return std::nullopt;
    tables::TReplacementTable table;
    for (std::size_t i = 0; i < items.size(); i += 2) {
        table.caseList.push_back(tables::InsensitiveMark());
        table.findList.push_back(items[i]);
        table.replaceList.push_back(items[i + 1]);
    }
    return tables::CompileMacroTable(table);
}

bool HasMacros(const std::vector<std::string>& replaceList)
{
    static const std::optional<TBatchBlock> scan =
        BuildPairBlock("#FN#\x01#FN#\x01#FE#\x01#FE#\x01#FP#\x01#FP#\x01#C#\x01#C#\x01#date:\x01#date:");
    if (!scan) return false;
    for (const std::string& text : replaceList) {
        std::int64_t count = 0;
        BatchReplaceInText(text, *scan, static_cast<int>(scan->size()), count);
        if (count > 0) return true;
    }
    return false;
}

std::string ExpandDateMacros(std::string_view text, const LocalDateTime& when)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '#' && isDatePrefix(text, i + 1)) {
            const std::size_t formatStart = i + 6;
            const std::size_t close = text.find('#', formatStart);
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            const std::optional<std::string> formatted = formatDateTime(text.substr(formatStart, end - formatStart), when);
            const std::size_t itemEnd = close == std::string_view::npos ? text.size() : close + 1;
            if (formatted) out += *formatted;
            else out.append(text.substr(i, itemEnd - i));
            i = itemEnd;
            continue;
        }
        out.push_back(text[i++]);
    }
    return out;
}

std::string ExpandDateMacros(std::string_view text) { return ExpandDateMacros(text, currentLocalDateTime()); }

std::vector<std::string> ExpandMacroTexts(const std::vector<std::string>& replaceList, std::string_view path,
                                          std::int32_t counter, const LocalDateTime& when)
{
    // The values pass through two compilations in which "##" stands for "#", so a "#" of the
    // path becomes four.
    std::string doubled;
    for (char c : path) {
        if (c == '#') doubled += "####";
        else doubled.push_back(c);
    }
    const std::size_t slash = doubled.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : doubled.substr(0, slash + 1);
    const std::string fileName = slash == std::string::npos ? doubled : doubled.substr(slash + 1);
    const std::size_t dot = fileName.rfind('.');
    const std::string name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);

    const std::optional<TBatchBlock> pairs = BuildPairBlock("#FN#\x01" + name + "\x01#FE#\x01" + extension +
                                                            "\x01#FP#\x01" + folder + "\x01#C#\x01" +
                                                            std::to_string(counter));
    std::vector<std::string> out;
    out.reserve(replaceList.size());
    for (const std::string& text : replaceList) {
        const std::string dated = ExpandDateMacros(text, when);
        std::int64_t count = 0;
        out.push_back(pairs ? BatchReplaceInText(dated, *pairs, static_cast<int>(pairs->size()), count) : dated);
    }
    return out;
}

std::optional<TBatchBlock> ExpandMacros(const tables::TReplacementTable& table, std::string_view path,
                                        std::int32_t counter, const LocalDateTime& when)
{
    tables::TReplacementTable expanded = table;
    expanded.replaceList = ExpandMacroTexts(table.replaceList, path, counter, when);
    return tables::CompileTable(expanded).block;
}

}  // namespace vrx::batch
