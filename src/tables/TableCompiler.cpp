/*
 * Checks find and replace texts and turns table rows into the records of a batch block. A replace
 * text is cut into literal runs and "#...#" items, each resolved to bytes or kept as written. The
 * checks return -1 for success or the offset of the error, so 0 is an error too. CompileTable
 * checks the whole table first and reports the first bad row; CompileMacroTable skips that pass
 * and relies on CompileRow, which takes a text it cannot compile as it stands.
 */
#include "tables/TableCompiler.h"

#include "batch/DateFormat.h"
#include "batch/FindPattern.h"
#include "platform/CaseMapping.h"

#include <cctype>

namespace vrx::tables {
namespace {

bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#" numbers separated by "," "#": decimal, or hexadecimal after "x"; each below 256.
int resolveCodes(std::string_view piece, std::string& bytes)
{
    // Starts after the opening "#" and runs to the closing one: "#13,x0A#" gives the bytes 13 and
    // 10 and ends with i at 7.
    std::size_t i = 1;
    const std::size_t close = piece.size() - 1;
    for (;;) {
        bool hex = false;
        if (piece[i] == 'x' || piece[i] == 'X') {
            hex = true;
            ++i;
        }
        const std::size_t digits = i;
        long value = 0;
        while (i < close && (hex ? hexValue(piece[i]) >= 0 : std::isdigit(static_cast<unsigned char>(piece[i])))) {
            // The value stops growing at 256 so that a long digit string cannot overflow; the
            // digits are still stepped over, and "#300#" fails at 4, just past the number.
            if (value < 256) value = value * (hex ? 16 : 10) + (hex ? hexValue(piece[i]) : piece[i] - '0');
            ++i;
        }
        if (i == digits) return static_cast<int>(i);
        if (value > 255) return static_cast<int>(i);
        bytes.push_back(static_cast<char>(value));
        if (i == close) return -1;
        // A comma must lead to another number: "#65,#" fails at 3, the comma itself.
        if (piece[i] != ',' || i + 1 == close) return static_cast<int>(i);
        ++i;
    }
}

}  // namespace

int CheckFindPattern(std::string_view pattern, std::string* lowered)
{
    const batch::ParsedPattern parsed = batch::parseFindPattern(pattern, true);
    if (!parsed.valid()) return parsed.errorPos;
    if (lowered) {
        *lowered = std::string(pattern);
        for (const auto& [offset, length] : parsed.literalSpans) {
            const std::string small = os::toLowerCase(pattern.substr(offset, length));
            // Span offsets refer to the original pattern, so a lowered text of another byte length
            // would shift the later spans; such a span keeps its case.
            if (small.size() == length) lowered->replace(offset, length, small);
        }
    }
    return -1;
}

batch::ReplaceKind ReplaceKindOfItem(std::string_view piece)
{
    if (equalsIgnoreAsciiCase(piece, "#U#")) return batch::ReplaceKind::InsertBefore;
    if (equalsIgnoreAsciiCase(piece, "#D#")) return batch::ReplaceKind::InsertAfter;
    return batch::ReplaceKind::Replace;
}

int ResolveReplaceItem(std::string_view piece, std::string& bytes)
{
    bytes.clear();
    if (piece.empty() || piece[0] != '#') {
        bytes = std::string(piece);
        return -1;
    }
    if (piece == "##") {
        bytes = "#";
        return -1;
    }
    // Past this check at least one character stands between the hashes, so inner[0] below exists.
    if (piece.size() < 3 || piece.back() != '#') return 0;
    const std::string_view inner = piece.substr(1, piece.size() - 2);
    for (std::string_view macro : {"C", "FN", "FE", "FP"})
        if (equalsIgnoreAsciiCase(inner, macro)) {
            bytes = std::string(piece);
            return -1;
        }
    if (inner.size() > 5 && equalsIgnoreAsciiCase(inner.substr(0, 5), "date:")) {
        // The formatted date serves only to test the format, and the item is kept as written; 6 is
        // where the format starts, after "#date:".
        if (!batch::formatDateTime(inner.substr(5), batch::currentLocalDateTime())) return 6;
        bytes = std::string(piece);
        return -1;
    }
    const char first = inner[0];
    if (std::isdigit(static_cast<unsigned char>(first)) || first == 'x' || first == 'X') {
        const int error = resolveCodes(piece, bytes);
        if (error >= 0) bytes.clear();
        return error;
    }
    return 1;
}

int CompileReplaceText(std::string_view text, batch::ReplaceKind& kind, std::string* compiled)
{
    kind = batch::ReplaceKind::Replace;
    if (compiled) compiled->clear();
    // Cut into literal runs and items "#...#" ("##" being one item).
    struct Piece {
        std::size_t offset;
        std::string_view text;
    };
    std::vector<Piece> pieces;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '#') {
            const std::size_t close = text.find('#', i + 1);
            // An unclosed "#" is reported one past it: "ab#c" gives 3.
            if (close == std::string_view::npos) return static_cast<int>(i) + 1;
            pieces.push_back({i, text.substr(i, close - i + 1)});
            i = close + 1;
        } else {
            const std::size_t next = std::min(text.find('#', i), text.size());
            pieces.push_back({i, text.substr(i, next - i)});
            i = next;
        }
    }
    std::size_t first = 0;
    if (!pieces.empty()) {
        kind = ReplaceKindOfItem(pieces[0].text);
        // A leading "#U#" or "#D#" only sets the kind and is skipped; later in the text
        // ResolveReplaceItem rejects it.
        if (kind != batch::ReplaceKind::Replace) first = 1;
    }
    std::string bytes;
    for (std::size_t k = first; k < pieces.size(); ++k) {
        const int error = ResolveReplaceItem(pieces[k].text, bytes);
        if (error >= 0) {
            if (compiled) compiled->clear();
            // Adds the piece's own offset: in "a#U#" the item starts at 1 and fails at 1, which
            // gives 2.
            return static_cast<int>(pieces[k].offset) + error;
        }
        if (compiled) *compiled += bytes;
    }
    return -1;
}

std::size_t CompileRow(std::string_view find, std::string_view replace, batch::TBatchBlock& block,
                       bool wholeFindLower, bool caseSensitive)
{
    // A row without find text adds no record, so block entries need not match table rows by index.
    if (find.empty()) return block.size();
    batch::TBatchRecord record;
    record.caseSensitive = caseSensitive;
    record.find = std::string(find);
    if (!caseSensitive) {
        std::string lowered;
        if (CheckFindPattern(find, &lowered) < 0) record.find = lowered;
        if (wholeFindLower) {
            // Lowers the whole pattern, not just its literal spans; if that would change the byte
            // length, the earlier result stays.
            const std::string small = os::toLowerCase(find);
            if (small.size() == find.size()) record.find = small;
        }
    }
    if (CompileReplaceText(replace, record.kind, &record.replace) >= 0) {
        // A failed compile leaves the text empty and may already have set an insert kind, as
        // "#U##q#" does, so both are set again.
        record.kind = batch::ReplaceKind::Replace;
        record.replace = std::string(replace);
    }
    block.push_back(std::move(record));
    return block.size();
}

CompileResult CompileTable(const TReplacementTable& table)
{
    CompileResult result;
    std::size_t total = 0;
    for (std::size_t row = 0; row < table.rows(); ++row) {
        const int findError = CheckFindPattern(table.findList[row]);
        batch::ReplaceKind kind;
        // The find error takes precedence: a replace text is checked only once its find text has
        // passed.
        const int replaceError = findError >= 0 ? -1 : CompileReplaceText(table.replaceList[row], kind);
        if (findError >= 0 || replaceError >= 0) {
            result.errorRow = static_cast<int>(row);
            result.findInvalid = findError >= 0;
            result.errorPosition = findError >= 0 ? findError : replaceError;
            return result;
        }
        total += table.findList[row].size() + table.replaceList[row].size();
    }
    if (total == 0) return result;
    batch::TBatchBlock block;
    for (std::size_t row = 0; row < table.rows(); ++row)
        CompileRow(table.findList[row], table.replaceList[row], block, false, IsSensitiveMark(table.caseList[row]));
    if (!block.empty()) result.block = std::move(block);
    return result;
}

std::optional<batch::TBatchBlock> CompileMacroTable(const TReplacementTable& table)
{
    // One empty find text rejects the whole table here, whereas CompileRow would just leave that
    // row out.
    for (const std::string& find : table.findList)
        if (find.empty()) return std::nullopt;
    batch::TBatchBlock block;
    for (std::size_t row = 0; row < table.rows(); ++row)
        CompileRow(table.findList[row], table.replaceList[row], block, true, IsSensitiveMark(table.caseList[row]));
    if (block.empty()) return std::nullopt;
    return block;
}

}  // namespace vrx::tables
