/*
 * Cuts replace texts into pieces at their "#" signs and swaps the macro pieces for values of one
 * file or for a date. HasMacros tells the worker whether this is needed at all; ExpandMacros then
 * collects the file's values, fills in a copy of the table and compiles it. Detection and
 * expansion share forEachPiece, so they agree on what a macro is. Inserted file values and dates
 * are escaped, because the result is still read by the table compiler.
 */
#include "jobs/FileMacros.h"

#include "platform/SystemCalls.h"
#include "tables/TableCompiler.h"

#include <cctype>
#include <filesystem>

namespace vrx::batch {
namespace {

// The caller must keep at within text, or the unsigned subtraction wraps round. Only text is
// lowered, so word has to be given in small letters.
bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view word)
{
    if (text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    return true;
}

// A closing "#" is not required, so an item still open at the end of the text counts as a date
// too.
bool isDateItem(std::string_view piece) { return piece.size() > 1 && piece[0] == '#' && startsWithIgnoringCase(piece, 1, "date:"); }

enum class FileMacro { None, Name, Extension, Folder, Counter };

FileMacro fileMacroOf(std::string_view piece)
{
    // The lengths must match, so "#fn" without its closing "#" and "#fnx#" are both left as
    // ordinary pieces.
    auto is = [&](std::string_view word) { return piece.size() == word.size() && startsWithIgnoringCase(piece, 0, word); };
    if (is("#fn#")) return FileMacro::Name;
    if (is("#fe#")) return FileMacro::Extension;
    if (is("#fp#")) return FileMacro::Folder;
    if (is("#c#")) return FileMacro::Counter;
    return FileMacro::None;
}

// Calls visit(piece) for each piece of a replace text as the table compiler cuts it: runs of
// literal text, "##" (the escape for one "#"), and items from a "#" to the next one. An item
// still open at the end reaches to the end of the text.
template <class Visit>
void forEachPiece(std::string_view text, Visit&& visit)
{
    // For example, "a##b#FN#" is visited as "a", "##", "b" and "#FN#". Joined together, the pieces
    // give the text back unchanged.
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = 0;
        if (text[i] != '#') {
            end = text.find('#', i);
            if (end == std::string_view::npos) end = text.size();
        } else if (i + 1 < text.size() && text[i + 1] == '#') {
            end = i + 2;
        } else {
            const std::size_t close = text.find('#', i + 1);
            end = close == std::string_view::npos ? text.size() : close + 1;
        }
        visit(text.substr(i, end - i));
        i = end;
    }
}

// A value put into a replace text that is compiled afterwards: every "#" doubled, so that it
// comes out as itself.
std::string escaped(std::string_view value)
{
    std::string out;
    for (char c : value) {
        if (c == '#') out += "##";
        else out.push_back(c);
    }
    return out;
}

std::string expandDate(std::string_view piece, const LocalDateTime& when)
{
    // "#date:" takes 6 characters. For "#date:yyyy#", 11 long and closed, the format is the 4
    // characters from position 6; without the last "#" the result is the same.
    const bool closed = piece.size() > 6 && piece.back() == '#';
    const std::string_view format = piece.substr(6, piece.size() - 6 - (closed ? 1 : 0));
    const std::optional<std::string> formatted = formatDateTime(format, when);
    // A piece whose format fails goes back unescaped, so the compiler still sees the item as it
    // was written.
    return formatted ? escaped(*formatted) : std::string(piece);
}

// The working folder, for paths given relative to it.
std::string workingFolder()
{
    std::string buffer(4096, '\0');
    const ssize_t n = os::readlink("/proc/self/cwd", buffer.data(), buffer.size());
    // readlink cuts a long result without an error, so a completely filled buffer is treated as a
    // failure. The caller then keeps the relative path.
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return {};
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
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
    // Empty text still yields one empty item, which is odd and so gives no block. Two items make
    // one pair; a separator at the very end adds an empty item to the count.
    if (items.empty() || items.size() % 2 != 0) return std::nullopt;
    tables::TReplacementTable table;
    for (std::size_t i = 0; i < items.size(); i += 2) {
        table.caseList.push_back(tables::InsensitiveMark());
        table.findList.push_back(items[i]);
        table.replaceList.push_back(items[i + 1]);
    }
    return tables::CompileMacroTable(table);
}

// Items with other names do not count, and neither does "##FN##", which is cut into "##", "FN" and
// "##".
bool HasMacros(const std::vector<std::string>& replaceList)
{
    for (const std::string& text : replaceList) {
        bool found = false;
        forEachPiece(text, [&](std::string_view piece) {
            found = found || isDateItem(piece) || fileMacroOf(piece) != FileMacro::None;
        });
        if (found) return true;
    }
    return false;
}

std::string ExpandDateMacros(std::string_view text, const LocalDateTime& when)
{
    std::string out;
    forEachPiece(text, [&](std::string_view piece) { out += isDateItem(piece) ? expandDate(piece, when) : std::string(piece); });
    return out;
}

std::string ExpandDateMacros(std::string_view text) { return ExpandDateMacros(text, currentLocalDateTime()); }

TMacroValues MacroValuesOf(std::string_view path, std::int32_t counter)
{
    std::string full(path);
    if (full.empty() || full[0] != '/') {
        const std::string folder = workingFolder();
        if (!folder.empty()) full = folder + "/" + full;
    }
    // Works on the text alone: "." and ".." are folded away, but symbolic links are not followed.
    // "/docs/a/../notes.tar.gz" becomes "/docs/notes.tar.gz", giving the folder "/docs/", the name
    // "notes.tar" and the extension "gz".
    full = std::filesystem::path(full).lexically_normal().string();
    const std::size_t slash = full.rfind('/');
    TMacroValues values;
    values.folder = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
    const std::string fileName = slash == std::string::npos ? full : full.substr(slash + 1);
    // Searched in the file name only, so a dot in a folder name does no harm. A name such as
    // ".profile" gives an empty name and the extension "profile".
    const std::size_t dot = fileName.rfind('.');
    values.name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    values.extension = dot == std::string::npos ? std::string() : fileName.substr(dot + 1);
    values.counter = std::to_string(counter);
    return values;
}

// Returns one text per input text in the same order, as the rows are matched to the find texts by
// position.
std::vector<std::string> ExpandMacroTexts(const std::vector<std::string>& replaceList, const TMacroValues& values,
                                          const LocalDateTime& when)
{
    std::vector<std::string> out;
    out.reserve(replaceList.size());
    for (const std::string& text : replaceList) {
        std::string expanded;
        forEachPiece(text, [&](std::string_view piece) {
            if (isDateItem(piece)) {
                expanded += expandDate(piece, when);
                return;
            }
            switch (fileMacroOf(piece)) {
            case FileMacro::Name: expanded += escaped(values.name); break;
            case FileMacro::Extension: expanded += escaped(values.extension); break;
            case FileMacro::Folder: expanded += escaped(values.folder); break;
            case FileMacro::Counter: expanded += values.counter; break;
            // Copied as it stands, including "##", which must stay doubled until the compiler
            // reads it.
            case FileMacro::None: expanded += piece; break;
            }
        });
        out.push_back(std::move(expanded));
    }
    return out;
}

TExpandedTable ExpandMacros(const tables::TReplacementTable& table, std::string_view path, std::int32_t counter,
                            const LocalDateTime& when)
{
    // Works on a copy so that the caller's table keeps its macros for the next file.
    tables::TReplacementTable expanded = table;
    expanded.replaceList = ExpandMacroTexts(table.replaceList, MacroValuesOf(path, counter), when);
    tables::CompileResult compiled = tables::CompileTable(expanded);
    TExpandedTable result;
    result.block = std::move(compiled.block);
    // errorRow counts from 0 and the message from 1, so 2 is reported as row 3. A negative value
    // means that no single row is to blame.
    if (!result.block)
        result.reason = compiled.errorRow >= 0
                            ? "row " + std::to_string(compiled.errorRow + 1) +
                                  " of the table is not valid with this file's macros filled in"
                            : "the table has no data with this file's macros filled in";
    return result;
}

}  // namespace vrx::batch
