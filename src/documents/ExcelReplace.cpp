// The Excel engine's workbook pass: the cell text matcher over every unprotected worksheet.
#include "documents/DocumentEdit.h"
#include "documents/ExcelObject.h"
#include "documents/SheetCells.h"
#include "documents/XmlTokenizer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vrx::documents {

namespace {

// Excel's own search stops reading the search text after 255 characters.
constexpr size_t kSearchLimit = 255;

struct SharedResult {
    bool computed = false;
    int count = 0;
    bool changed = false;
    std::vector<ByteEdit> edits;   // in the sst part
};

struct PendingEdit {
    ByteEdit edit;
    long sharedIndex = -1;   // a cell's v content waiting for its (maybe new) string index
};

// The shortest text that reads back as exactly this value.
std::string storedNumber(double value)
{
    char buffer[40];
    for (const int digits : {15, 16, 17}) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}

std::string cellPrefix(std::string_view tag)
{
    const size_t colon = tag.find(':');
    const size_t space = tag.find_first_of(" >/");
    return colon != std::string_view::npos && colon < space ? std::string(tag.substr(1, colon)) : std::string();
}

StoryText singlePiece(std::u32string text)
{
    StoryText story;
    TextPiece piece;
    piece.text = std::move(text);
    story.pieces.push_back(std::move(piece));
    story.segments.push_back({0});
    return story;
}

}  // namespace

WorkbookResult TExcelObject::ReplaceInWorkbook(std::u32string_view find, std::optional<std::u32string_view> ending,
                                               int flags, std::u32string_view replace, int mode)
{
    if (!package_ || !IsWorkbook()) return WorkbookResult::BadPart;
    loadStyles();
    const bool caseSensitive = (flags & kCellCaseSensitive) != 0;
    const TextPattern pattern = TextPattern::cell(find, caseSensitive, (flags & kCellWholeWord) != 0, ending);
    std::u32string search(find);
    if (ending) search += U"*" + std::u32string(*ending);
    std::optional<TextPattern> cut;
    if (search.size() > kSearchLimit) cut = TextPattern::cell(search.substr(0, kSearchLimit), caseSensitive, false);
    const bool countOnly = mode == kModeJustFind;
    const std::u32string replaceText(replace);
    const ReplacementFor replacement = [&](std::u32string_view, const TextMatch&) { return replaceText; };
    auto found = [&](std::u32string_view text) { return !cut || !cut->findAll(text).empty(); };

    std::string* sst = sharedStringsPart_.empty() ? nullptr : part(sharedStringsPart_);
    std::vector<StringItem> items;
    if (sst && !scanSharedStrings(*sst, items)) return WorkbookResult::BadPart;
    std::vector<long> references(items.size(), 0), changedReferences(items.size(), 0);
    std::vector<SharedResult> shared(items.size());
    auto sharedResult = [&](size_t index) -> SharedResult& {
        SharedResult& result = shared[index];
        if (result.computed) return result;
        result.computed = true;
        StoryText story;
        if (!scanStringItem(*sst, items[index].contentBegin, items[index].contentEnd, story)) return result;
        if (!found(segmentText(story, 0))) return result;
        const StoryPass pass = runPattern(story, pattern, mode, replacement);
        result.count = pass.count;
        result.changed = pass.changed;
        if (pass.changed) result.edits = pieceEdits(*sst, story, pass.changes, sheetTextFormat());
        return result;
    };

    // A sheet that keeps its bytes need not stay in memory (a workbook may hold several big ones).
    auto dropIfUnchanged = [&](const std::string& name) {
        if (!changed_.count(name)) parts_.erase(name);
    };
    std::vector<std::vector<PendingEdit>> sheetEdits(sheets_.size());
    for (size_t s = 0; s < sheets_.size(); ++s) {
        std::string* xml = part(sheets_[s].part);
        if (!xml) return WorkbookResult::BadPart;
        if (sheetIsProtected(*xml)) {
            // Its cells stay as they are, but they still hold on to their shared strings.
            const bool ok = forEachCell(*xml, [&](const SheetCell& cell) {
                if (cell.type == "s" && cell.hasValue) {
                    const long index = std::atol(xml->c_str() + cell.valueBegin);
                    if (index >= 0 && static_cast<size_t>(index) < items.size()) ++references[static_cast<size_t>(index)];
                }
                return true;
            });
            if (!ok) return WorkbookResult::BadPart;
            dropIfUnchanged(sheets_[s].part);
            continue;
        }
        std::vector<PendingEdit>& edits = sheetEdits[s];
        const bool ok = forEachCell(*xml, [&](const SheetCell& cell) {
            if (cell.empty) return true;
            const std::string_view raw = std::string_view(*xml).substr(cell.valueBegin, cell.valueEnd - cell.valueBegin);
            if (cell.type == "s") {
                if (!cell.hasValue) return true;
                const long index = std::atol(std::string(raw).c_str());
                if (index < 0 || static_cast<size_t>(index) >= items.size()) return true;
                ++references[static_cast<size_t>(index)];
                if (cell.formula && !countOnly) return true;
                const SharedResult& result = sharedResult(static_cast<size_t>(index));
                ReplaceCount += result.count;
                if (!countOnly && result.changed) {
                    ++changedReferences[static_cast<size_t>(index)];
                    edits.push_back({{cell.valueBegin, cell.valueEnd, {}}, index});
                }
                return true;
            }
            if (cell.formula) {
                // Found through the cached value; a replace never turns the formula into a constant.
                if (!countOnly || !cell.hasValue || cell.type == "e") return true;
                std::u32string text;
                if (cell.type == "b") text = raw == "1" ? U"TRUE" : U"FALSE";
                else if (!decodeXmlText(raw, text)) return true;
                if (found(text)) ReplaceCount += static_cast<int>(pattern.findAll(text).size());
                return true;
            }
            if (cell.type == "inlineStr") {
                if (!cell.hasInline) return true;
                StoryText story;
                if (!scanStringItem(*xml, cell.inlineBegin, cell.inlineEnd, story)) return true;
                if (!found(segmentText(story, 0))) return true;
                const StoryPass pass = runPattern(story, pattern, mode, replacement);
                ReplaceCount += pass.count;
                if (pass.changed)
                    for (ByteEdit& edit : pieceEdits(*xml, story, pass.changes, sheetTextFormat()))
                        edits.push_back({std::move(edit), -1});
                return true;
            }
            const bool boolean = cell.type == "b";
            if (!cell.type.empty() && cell.type != "n" && !boolean) return true;   // errors, ISO dates
            if (!cell.hasValue || raw.empty()) return true;
            // Found by the text the cell shows, its number format applied, as the spreadsheet's
            // own find does; never by the stored value the user does not see.
            const std::string shownText = boolean ? (raw == "1" ? "TRUE" : "FALSE") : shownNumber(std::string(raw), cell.style);
            StoryText story = singlePiece(toU32(shownText));
            if (!found(story.pieces[0].text)) return true;
            const StoryPass pass = runPattern(story, pattern, mode, replacement);
            ReplaceCount += pass.count;
            if (!pass.changed) return true;
            const std::string text = toUtf8(pass.changes[0]->text);
            // The new text stays what the cell shows: a value where it reads back as one in the
            // same format, the text itself otherwise.
            if (boolean && (text == "TRUE" || text == "FALSE")) {
                edits.push_back({{cell.valueBegin, cell.valueEnd, text == "TRUE" ? "1" : "0"}, -1});
                return true;
            }
            if (const auto value = boolean ? std::nullopt : readShown(text, cell.style)) {
                edits.push_back({{cell.valueBegin, cell.valueEnd, storedNumber(*value)}, -1});
                return true;
            }
            // No longer a number: the cell becomes an inline string.
            const std::string_view tag = std::string_view(*xml).substr(cell.begin, cell.tagEnd - cell.begin);
            const std::string prefix = cellPrefix(tag);
            std::string bytes;
            if (const auto t = xmlAttributeRange(tag, "t")) {
                bytes.append(tag.substr(0, t->first));
                bytes += "inlineStr";
                bytes.append(tag.substr(t->second));
            } else {
                bytes.append(tag.substr(0, tag.size() - 1));
                bytes += " t=\"inlineStr\">";
            }
            bytes += "<" + prefix + "is><" + prefix + "t xml:space=\"preserve\">";
            appendEscapedUtf8(bytes, toU32(text));
            bytes += "</" + prefix + "t></" + prefix + "is></" + prefix + "c>";
            edits.push_back({{cell.begin, cell.end, std::move(bytes)}, -1});
            return true;
        });
        if (!ok) return WorkbookResult::BadPart;
        if (edits.empty()) dropIfUnchanged(sheets_[s].part);
    }
    if (pattern.exhausted() || (cut && cut->exhausted())) return WorkbookResult::BadPart;
    if (countOnly) return WorkbookResult::Ok;

    // A string whose every cell changes is changed where it is; one that other cells still
    // show (a protected sheet, a formula) stays, and the changed cells get a new string.
    std::vector<long> newIndex(items.size(), -1);
    std::vector<ByteEdit> sstEdits;
    std::string appended;
    long appendedCount = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (changedReferences[i] == 0) continue;
        if (changedReferences[i] == references[i]) {
            sstEdits.insert(sstEdits.end(), shared[i].edits.begin(), shared[i].edits.end());
            newIndex[i] = static_cast<long>(i);
        } else {
            appended += applyByteEdits(*sst, shared[i].edits, items[i].begin, items[i].end);
            newIndex[i] = static_cast<long>(items.size()) + appendedCount++;
        }
    }
    if (!appended.empty() || !sstEdits.empty()) {
        if (!appended.empty()) {
            const size_t close = sst->rfind("</");
            if (close == std::string::npos) return WorkbookResult::BadPart;
            sstEdits.push_back({close, close, appended});
            // uniqueCount tells the number of items; count (the references) stays right.
            XmlTokenizer tokens(*sst);
            for (XmlToken token = tokens.next(); token.kind != XmlTokenKind::End && token.kind != XmlTokenKind::Error;
                 token = tokens.next()) {
                if (token.kind != XmlTokenKind::StartTag) continue;
                const std::string_view tag = std::string_view(*sst).substr(token.begin, token.end - token.begin);
                if (const auto range = xmlAttributeRange(tag, "uniqueCount"))
                    sstEdits.insert(sstEdits.begin(), {token.begin + range->first, token.begin + range->second,
                                                       std::to_string(items.size() + static_cast<size_t>(appendedCount))});
                break;
            }
        }
        *sst = applyByteEdits(*sst, sstEdits);
        changed_[sharedStringsPart_] = true;
    }
    for (size_t s = 0; s < sheets_.size(); ++s) {
        if (sheetEdits[s].empty()) continue;
        std::vector<ByteEdit> edits;
        for (PendingEdit& pending : sheetEdits[s]) {
            if (pending.sharedIndex >= 0) {
                const long index = newIndex[static_cast<size_t>(pending.sharedIndex)];
                if (index == pending.sharedIndex) continue;   // changed in place
                pending.edit.bytes = std::to_string(index);
            }
            edits.push_back(std::move(pending.edit));
        }
        if (edits.empty()) continue;
        std::string* xml = part(sheets_[s].part);
        *xml = applyByteEdits(*xml, edits);
        changed_[sheets_[s].part] = true;
    }
    return WorkbookResult::Ok;
}

}  // namespace vrx::documents
