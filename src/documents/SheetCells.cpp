/*
 * Reads worksheet and shared string XML as a stream of tokens and records byte offsets into the
 * text instead of building a tree, so a caller can change a few ranges and leave the rest byte for
 * byte. forEachCell reports the cells of a sheet, and scanSharedStrings lists the string items.
 * scanStringItem takes the content range of one item and turns it into text pieces, which
 * sheetTextFormat tells how to write back. The scanners return false on XML they cannot follow.
 */
#include "documents/SheetCells.h"

#include "documents/XmlTokenizer.h"

#include <cstdlib>

namespace vrx::documents {

// Reads a reference such as "AB12" or "$AB$12" into 1-based numbers: A gives 1, then B gives 1 *
// 26 + 2 = 28, so the column is 28 and the row 12. Letters of either case count. Anything left
// over, as in a range "A1:B2", fails, and row and column are written only on success.
bool parseCellReference(std::string_view ref, long& row, long& column)
{
    size_t i = 0;
    long c = 0, r = 0;
    while (i < ref.size() && ref[i] == '$') ++i;
    const size_t letters = i;
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        c = c * 26 + ((ref[i] | 0x20) - 'a' + 1);
        // Checking after each letter, and likewise after each digit below, keeps the next
        // multiplication inside a 32-bit long: at most 100000 * 26 + 26 here and 100000000 * 10 +
        // 9 for rows.
        if (c > 100000) return false;
        ++i;
    }
    if (i == letters) return false;
    while (i < ref.size() && ref[i] == '$') ++i;
    const size_t digits = i;
    while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9') {
        r = r * 10 + (ref[i] - '0');
        if (r > 100000000) return false;
        ++i;
    }
    if (i == digits || i != ref.size()) return false;
    row = r;
    column = c;
    return true;
}

// Calls onCell once a cell is complete, in document order. A false from onCell ends the scan early
// and still returns true, so the rest of the sheet is then not checked; false means only that the
// XML was broken or unbalanced, possibly after some cells were already reported.
bool forEachCell(std::string_view xml, const std::function<bool(const SheetCell&)>& onCell)
{
    XmlTokenizer tokens(xml);
    long row = 0, column = 0;
    int depth = 0;
    bool inCell = false;
    int cellDepth = 0;
    SheetCell cell;
    for (;;) {
        const XmlToken token = tokens.next();
        if (token.kind == XmlTokenKind::Error) return false;
        if (token.kind == XmlTokenKind::End) return depth == 0;
        const std::string_view local = localName(token.name);
        const std::string_view tag = xml.substr(token.begin, token.end - token.begin);
        if (token.kind == XmlTokenKind::EndTag) {
            if (--depth < 0) return false;
            // cellDepth is the depth before the cell's start tag was counted, so the depth matches
            // it again only at that cell's own end tag.
            if (inCell && depth == cellDepth && local == "c") {
                cell.end = token.end;
                inCell = false;
                if (!onCell(cell)) return true;
            } else if (inCell && local == "is" && cell.hasInline && cell.inlineEnd == 0) {
                cell.inlineEnd = token.begin;
            }
            continue;
        }
        if (token.kind != XmlTokenKind::StartTag && token.kind != XmlTokenKind::EmptyTag) continue;
        const bool empty = token.kind == XmlTokenKind::EmptyTag;
        if (local == "row" && !inCell) {
            long r = 0;
            const auto value = xmlAttribute(tag, "r");
            r = value ? std::atol(value->c_str()) : 0;
            // A row without a usable number follows the one before it: after row 5 it becomes 6.
            row = r > 0 ? r : row + 1;
            column = 0;
        } else if (local == "c" && !inCell) {
            cell = SheetCell{};
            cell.begin = token.begin;
            cell.tagEnd = token.end;
            long r = 0, c = 0;
            if (const auto ref = xmlAttribute(tag, "r"); ref && parseCellReference(*ref, r, c)) {
                row = r;
                column = c;
            } else {
                // A cell without a valid reference sits right of the previous one: after C5 it is
                // column 4 of row 5.
                ++column;
            }
            cell.row = row;
            cell.column = column;
            cell.type = xmlAttribute(tag, "t").value_or("");
            cell.style = std::atol(xmlAttribute(tag, "s").value_or("0").c_str());
            if (empty) {
                cell.empty = true;
                cell.end = token.end;
                if (!onCell(cell)) return true;
                // A self-closed cell has no end tag to come, so it must skip the depth increment
                // at the bottom of the loop.
                continue;
            }
            inCell = true;
            cellDepth = depth;
        } else if (inCell && local == "f") {
            cell.formula = true;
        } else if (inCell && local == "v" && !empty) {
            cell.valueBegin = token.end;
            // The value is read to its end tag here, so depth never counts the element. Only plain
            // text is accepted inside, which makes valueBegin to valueEnd one run of character
            // data.
            for (;;) {
                const XmlToken inner = tokens.next();
                if (inner.kind == XmlTokenKind::Error || inner.kind == XmlTokenKind::End) return false;
                if (inner.kind == XmlTokenKind::EndTag) {
                    cell.valueEnd = inner.begin;
                    break;
                }
                if (inner.kind != XmlTokenKind::Text) return false;
            }
            cell.hasValue = true;
            continue;   // the v element is closed already
        } else if (inCell && local == "is" && !empty) {
            cell.hasInline = true;
            cell.inlineBegin = token.end;
        }
        if (!empty) ++depth;
    }
}

bool sheetIsProtected(std::string_view xml)
{
    // The element follows the cells; look for it from the end.
    size_t at = xml.rfind("sheetProtection");
    // The name may also turn up in cell text or in an end tag, so each hit counts only if the tag
    // opening before it really bears that name; otherwise the search moves to the hit before.
    while (at != std::string_view::npos) {
        const size_t lt = xml.rfind('<', at);
        if (lt != std::string_view::npos && lt + 1 <= at && xml[lt + 1] != '/') {
            XmlTokenizer tokens(xml.substr(lt));
            const XmlToken token = tokens.next();
            if ((token.kind == XmlTokenKind::StartTag || token.kind == XmlTokenKind::EmptyTag) &&
                localName(token.name) == "sheetProtection") {
                const std::string value =
                    xmlAttribute(xml.substr(lt, token.end - token.begin), "sheet").value_or("0");
                return value == "1" || value == "true";
            }
        }
        // Without this stop, at - 1 would wrap round to the largest offset and the search would
        // start again from the end.
        if (at == 0) break;
        at = xml.rfind("sheetProtection", at - 1);
    }
    return false;
}

// Appends one segment to the story, holding the indexes of the item's pieces, so several items can
// share a story. When it returns false, the segment and some pieces may already have been added.
bool scanStringItem(std::string_view xml, size_t begin, size_t end, StoryText& story)
{
    XmlTokenizer tokens(xml.substr(begin, end - begin));
    const size_t segment = story.segments.size();
    story.segments.emplace_back();
    std::vector<std::string_view> stack;
    for (;;) {
        const XmlToken token = tokens.next();
        if (token.kind == XmlTokenKind::Error) return false;
        if (token.kind == XmlTokenKind::End) return stack.empty();
        if (token.kind == XmlTokenKind::EndTag) {
            if (stack.empty() || stack.back() != token.name) return false;
            stack.pop_back();
            continue;
        }
        if (token.kind != XmlTokenKind::StartTag) continue;
        const std::string_view local = localName(token.name);
        // Text counts only directly in the item or in a run directly under it. A t nested
        // elsewhere, such as the phonetic hint in rPh, goes on the stack like any other element
        // and is left out.
        const bool valueText = local == "t" && (stack.empty() || (stack.size() == 1 && localName(stack[0]) == "r"));
        if (!valueText) {
            stack.push_back(token.name);
            continue;
        }
        TextPiece piece;
        // The tokenizer sees only the item's slice, so begin is added to make the offsets count
        // from the start of xml.
        piece.tagBegin = begin + token.begin;
        piece.tagEnd = begin + token.end;
        piece.begin = piece.tagEnd;
        bool plain = true;
        for (;;) {
            const XmlToken inner = tokens.next();
            if (inner.kind == XmlTokenKind::Error || inner.kind == XmlTokenKind::End) return false;
            if (inner.kind == XmlTokenKind::EndTag && inner.name == token.name) {
                piece.end = begin + inner.begin;
                break;
            }
            // Anything but text inside the element, a child tag for example, fails the whole item,
            // since the piece must be one range that can be replaced.
            if (inner.kind != XmlTokenKind::Text) plain = false;
        }
        if (!plain || !decodeXmlText(xml.substr(piece.begin, piece.end - piece.begin), piece.text)) return false;
        story.segments[segment].push_back(story.pieces.size());
        story.pieces.push_back(std::move(piece));
    }
}

bool scanSharedStrings(std::string_view xml, std::vector<StringItem>& items)
{
    XmlTokenizer tokens(xml);
    int depth = 0;
    for (;;) {
        const XmlToken token = tokens.next();
        if (token.kind == XmlTokenKind::Error) return false;
        if (token.kind == XmlTokenKind::End) return depth == 0;
        if (token.kind == XmlTokenKind::StartTag) {
            if (depth == 1 && localName(token.name) == "si") {
                // Find the matching end tag, then read the item.
                int inner = 1;
                // Nested tags are counted from 1 for the item itself: with one t inside, the count
                // goes 1, 2, 1, 0. The end tag is consumed here, so depth stays at 1 for the next
                // item.
                size_t contentEnd = 0, itemEnd = 0;
                for (;;) {
                    const XmlToken t = tokens.next();
                    if (t.kind == XmlTokenKind::Error || t.kind == XmlTokenKind::End) return false;
                    if (t.kind == XmlTokenKind::StartTag) ++inner;
                    if (t.kind == XmlTokenKind::EndTag && --inner == 0) {
                        contentEnd = t.begin;
                        itemEnd = t.end;
                        break;
                    }
                }
                items.push_back({token.begin, itemEnd, token.end, contentEnd});
                continue;
            }
            ++depth;
        } else if (token.kind == XmlTokenKind::EmptyTag && depth == 1 && localName(token.name) == "si") {
            // An empty item is still listed, with an empty content range, because cells refer to
            // shared strings by position and a gap would shift the ones after it.
            items.push_back({token.begin, token.end, token.end, token.end});
        } else if (token.kind == XmlTokenKind::EndTag) {
            --depth;
        }
    }
}

// Built on the first call and kept for the life of the program, so the reference stays valid. The
// xml:space attribute keeps spaces at the ends of a text from being dropped by readers.
const TextFormat& sheetTextFormat()
{
    static const TextFormat format{
        [](const TextPiece&, std::string_view, std::u32string_view text) {
            // A line break in a cell is LF.
            std::u32string normal(text);
            for (char32_t& c : normal)
                if (c == '\r' || c == 11) c = '\n';
            std::string out;
            appendEscapedUtf8(out, normal);
            return out;
        },
        [](const TextPiece&, std::string_view, std::u32string_view) { return std::string(); },
        "xml:space=\"preserve\""};
    return format;
}

}  // namespace vrx::documents
