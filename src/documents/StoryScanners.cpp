/*
 * Turns a word-processing story or a slide into pieces of text with byte ranges, grouped into
 * segments that a match cannot leave, and supplies the formats that write changed text back into
 * those ranges. Each scanner first finds the prefixes in use, then walks the tokens with a stack
 * of open element names, which tells where text belongs and whether the tags nest properly. Run
 * properties met on the way are remembered and stamped on the pieces that follow. Pieces are
 * appended as they are met, which keeps them in byte order; after a false return the output may be
 * incomplete.
 */
#include "documents/StoryScanners.h"

#include "documents/XmlTokenizer.h"

#include <algorithm>
#include <vector>

namespace vrx::documents {

namespace {

// Each vocabulary has a transitional and a strict URI. The scanners look for the transitional one
// first and then for the strict one, so files of either kind go through the same code.
constexpr std::string_view kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kWordStrictNamespace = "http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr std::string_view kDrawingNamespace = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr std::string_view kDrawingStrictNamespace = "http://purl.oclc.org/ooxml/drawingml/main";
constexpr std::string_view kSlideNamespace = "http://schemas.openxmlformats.org/presentationml/2006/main";
constexpr std::string_view kSlideStrictNamespace = "http://purl.oclc.org/ooxml/presentationml/main";

// An empty prefix gives the bare local name without a colon, because that is how elements of a
// default namespace are written; prefix w and local name p give w:p.
std::string qualified(const std::string& prefix, std::string_view local)
{
    return prefix.empty() ? std::string(local) : prefix + ":" + std::string(local);
}

// Content of a text element whose start tag is `start`: reads up to its end tag. False when
// the content holds markup (then the element is left alone).
bool readTextElement(XmlTokenizer& tokens, const XmlToken& start, TextPiece& piece, bool& plain)
{
    piece.tagBegin = start.begin;
    piece.tagEnd = start.end;
    piece.begin = start.end;
    plain = true;
    // Running out of input or a tokenizer error is the failure that gets returned. Markup inside
    // the element merely clears plain, and reading goes on to the end tag, so in both cases the
    // caller resumes after the element.
    for (;;) {
        const XmlToken token = tokens.next();
        if (token.kind == XmlTokenKind::Error || token.kind == XmlTokenKind::End) return false;
        if (token.kind == XmlTokenKind::EndTag && token.name == start.name) {
            // The range stops where the end tag starts, so a change replaces the content and
            // leaves both tags of the element in place.
            piece.end = token.begin;
            break;
        }
        if (token.kind != XmlTokenKind::Text) plain = false;
    }
    // An escaped character is several bytes in the part but one character in the text, so the
    // decoded text is kept apart from the byte range. Content that cannot be decoded is treated
    // like markup.
    if (plain) plain = decodeXmlText(tokens.input().substr(piece.begin, piece.end - piece.begin), piece.text);
    return true;
}

// A complex field that has begun and not yet ended. Its instruction can be split over several
// elements and is gathered by appending; the separate mark sets inResult, and what follows up to
// the end mark is the text the field shows.
struct Field {
    std::string instruction;
    bool inResult = false;
};

// Instructions usually carry a leading space, so spaces are dropped before the keyword is
// compared. The comparison accepts the keyword entirely in upper case or entirely in lower case.
bool isHyperlinkInstruction(std::string_view instruction)
{
    while (!instruction.empty() && instruction.front() == ' ') instruction.remove_prefix(1);
    return instruction.starts_with("HYPERLINK") || instruction.starts_with("hyperlink");
}

}  // namespace

// The first element tag decides the result: a binding declared further down is not looked for.
// Input that ends or fails before any element gives the fallback as well.
std::string namespacePrefix(std::string_view xml, std::string_view uri, std::string_view fallback)
{
    XmlTokenizer tokens(xml);
    for (;;) {
        const XmlToken token = tokens.next();
        if (token.kind == XmlTokenKind::StartTag || token.kind == XmlTokenKind::EmptyTag) {
            const std::string_view tag = xml.substr(token.begin, token.end - token.begin);
            // The quotes are part of the search so that a longer URI that merely contains this one
            // does not match.
            const std::string needle = "\"" + std::string(uri) + "\"";
            size_t at = tag.find(needle);
            while (at != std::string_view::npos) {
                // Walk back over '=' and the attribute name.
                size_t eq = at;
                while (eq > 0 && tag[eq - 1] == ' ') --eq;
                if (eq > 0 && tag[eq - 1] == '=') {
                    size_t nameEnd = eq - 1;
                    while (nameEnd > 0 && tag[nameEnd - 1] == ' ') --nameEnd;
                    // For xmlns:w="uri" the hit is the opening quote, the character before it is
                    // the equals sign, and walking back to the preceding white space leaves the
                    // name xmlns:w, so the result is w.
                    size_t nameStart = nameEnd;
                    while (nameStart > 0 && tag[nameStart - 1] != ' ' && tag[nameStart - 1] != '\n' &&
                           tag[nameStart - 1] != '\r' && tag[nameStart - 1] != '\t')
                        --nameStart;
                    const std::string_view name = tag.substr(nameStart, nameEnd - nameStart);
                    if (name == "xmlns") return {};
                    if (name.starts_with("xmlns:")) return std::string(name.substr(6));
                }
                // The URI may also be the value of an ordinary attribute, so a hit whose name is
                // not a namespace declaration does not end the search in this tag.
                at = tag.find(needle, at + 1);
            }
            return std::string(fallback);
        }
        if (token.kind == XmlTokenKind::End || token.kind == XmlTokenKind::Error) return std::string(fallback);
    }
}

bool scanWordStory(std::string_view xml, const WordScanOptions& options, StoryText& out)
{
    out = {};
    // An empty answer here means the transitional URI gave no prefix, which is why the strict URI
    // is tried next, with w as the last resort.
    std::string w = namespacePrefix(xml, kWordNamespace, "");
    if (w.empty()) w = namespacePrefix(xml, kWordStrictNamespace, "w");
    const std::string pName = qualified(w, "p"), rName = qualified(w, "r"), tName = qualified(w, "t");
    const std::string rPrName = qualified(w, "rPr"), hyperlinkName = qualified(w, "hyperlink");
    const std::string fldSimpleName = qualified(w, "fldSimple"), fldCharName = qualified(w, "fldChar");
    const std::string instrName = qualified(w, "instrText");

    std::vector<std::string_view> stack;
    std::vector<long> paragraphSegment;   // the open segment of each open paragraph, -1: none yet
    std::vector<size_t> paragraphStart;   // where each open paragraph begins
    const std::string pPrName = qualified(w, "pPr");
    std::vector<bool> hyperlinkStack;     // per open hyperlink element or simple field: excluded
    std::vector<Field> fields;
    int fallbackDepth = 0;
    size_t runPropsBegin = 0, runPropsEnd = 0;

    // Tells whether text at the current position belongs to a link that the options leave out. The
    // complete stacks are checked, not just their tops, because a link stays in force while other
    // fields are open inside it.
    auto excluded = [&] {
        if (options.hyperlinks) return false;
        for (const bool h : hyperlinkStack)
            if (h) return true;
        for (const Field& f : fields)
            if (f.inResult && isHyperlinkInstruction(f.instruction)) return true;
        return false;
    };
    // Resets just the innermost open paragraph, so that its next piece starts a new segment. No
    // segment is created here, and so a break with no text after it leaves no empty segment
    // behind.
    auto breakSegment = [&] {
        if (!paragraphSegment.empty()) paragraphSegment.back() = -1;
    };
    // All pieces of a Word story enter through here. Excluded text also breaks the segment;
    // otherwise the words before and after a link would read as adjacent and a match could span
    // the text left out.
    auto addPiece = [&](TextPiece piece) {
        if (paragraphSegment.empty()) return;   // text outside any paragraph is not a story's
        if (excluded()) {
            breakSegment();
            return;
        }
        piece.counted = fallbackDepth == 0;
        piece.runPropsBegin = runPropsBegin;
        piece.runPropsEnd = runPropsEnd;
        if (paragraphSegment.back() < 0) {
            paragraphSegment.back() = static_cast<long>(out.segments.size());
            out.segments.emplace_back();
        }
        // The index is taken before the push and is therefore the one the piece is about to get.
        // Segments refer to pieces by index, so pieces must not be reordered or removed later.
        out.segments[static_cast<size_t>(paragraphSegment.back())].push_back(out.pieces.size());
        out.pieces.push_back(std::move(piece));
    };

    // A paragraph followed directly by its next sibling: the two read on across a paragraph
    // mark, which stands for the bytes from the end tag to the next one's properties, so that
    // deleting it joins them. Never across a section break, whose properties would be lost.
    auto joinNextParagraph = [&](XmlTokenizer& tokens, const XmlToken& end, size_t start, long segment) {
        // Looking ahead works on copies of the tokenizer. Until the copy is assigned back, every
        // return of false leaves the caller's position untouched and the main loop reads the same
        // tokens normally.
        XmlTokenizer ahead = tokens;
        XmlToken next = ahead.next();
        while (next.kind == XmlTokenKind::Text &&
               xml.substr(next.begin, next.end - next.begin).find_first_not_of(" \t\r\n") == std::string_view::npos)
            next = ahead.next();
        if (next.kind != XmlTokenKind::StartTag || next.name != pName) return false;
        // The mark reaches past the next paragraph's properties when it has some. Deleting it then
        // removes the end tag, the next start tag and those properties together, so the joined
        // text stays under the first paragraph's properties.
        size_t markEnd = next.end;
        XmlTokenizer afterProperties = ahead;
        const XmlToken properties = afterProperties.next();
        if (properties.kind == XmlTokenKind::EmptyTag && properties.name == pPrName) {
            markEnd = properties.end;
            ahead = afterProperties;
        } else if (properties.kind == XmlTokenKind::StartTag && properties.name == pPrName) {
            // The properties element itself is depth 1; nested start tags add to it and end tags
            // take away, so the loop stops right after the matching end tag. Self-closing tags
            // leave the depth alone.
            int depth = 1;
            while (depth > 0) {
                const XmlToken t = afterProperties.next();
                if (t.kind == XmlTokenKind::Error || t.kind == XmlTokenKind::End) return false;
                if (t.kind == XmlTokenKind::StartTag) ++depth;
                else if (t.kind == XmlTokenKind::EndTag) --depth;
                markEnd = t.end;
            }
            ahead = afterProperties;
        }
        // A plain search of the bytes is enough here, because a false hit costs no more than the
        // join: the paragraphs are then read as separate segments.
        if (xml.substr(start, end.end - start).find("sectPr") != std::string_view::npos ||
            xml.substr(next.begin, markEnd - next.begin).find("sectPr") != std::string_view::npos)
            return false;
        // From here the join is certain. The next start tag has now been consumed, so the three
        // pushes do what the main loop would have done for it, except that the new paragraph
        // inherits the segment of the one that ended.
        tokens = ahead;
        stack.push_back(next.name);
        paragraphSegment.push_back(segment);
        paragraphStart.push_back(next.begin);
        TextPiece mark;
        mark.atom = true;
        mark.paragraphMark = true;
        mark.begin = end.begin;
        mark.end = markEnd;
        // The mark is one character long like the other atoms, so positions in the segment text
        // count it as one.
        mark.text.assign(1, '\r');
        runPropsBegin = runPropsEnd = 0;
        addPiece(std::move(mark));
        return true;
    };

    XmlTokenizer tokens(xml);
    for (;;) {
        const XmlToken token = tokens.next();
        if (token.kind == XmlTokenKind::Error) return false;
        if (token.kind == XmlTokenKind::End) break;
        const std::string_view parent = stack.empty() ? std::string_view() : stack.back();
        const std::string_view tag = xml.substr(token.begin, token.end - token.begin);
        if (token.kind == XmlTokenKind::StartTag) {
            // Asking for a run as direct parent leaves out text elements elsewhere. Deleted text
            // uses a different element name and so does not get here.
            if (token.name == tName && parent == rName) {
                TextPiece piece;
                bool plain = false;
                if (!readTextElement(tokens, token, piece, plain)) return false;
                if (plain) addPiece(std::move(piece));
                else breakSegment();
                // The end tag has already been read, so the element must not be pushed on the
                // stack.
                continue;
            }
            if (token.name == pName) {
                // A nested paragraph starts without a segment while the outer one keeps its own
                // entry below it, so text of a text box does not mix with the text around it.
                paragraphSegment.push_back(-1);
                paragraphStart.push_back(token.begin);
            }
            else if (token.name == rName) runPropsBegin = runPropsEnd = 0;
            else if (token.name == rPrName && parent == rName) runPropsBegin = token.begin;
            else if (token.name == hyperlinkName) hyperlinkStack.push_back(true), breakSegment();
            else if (token.name == fldSimpleName) {
                // Link and field elements break the segment at both ends whatever the options say,
                // so a match cannot lie partly inside one. The flag stored here matters only when
                // links are excluded.
                hyperlinkStack.push_back(isHyperlinkInstruction(xmlAttribute(tag, qualified(w, "instr")).value_or("")));
                breakSegment();
            } else if (token.name == instrName && !fields.empty()) {
                // The text is taken from the token stream here. After a text token the element is
                // pushed, because its end tag is still to come; when the end tag follows at once,
                // the element is already finished and is not pushed.
                const XmlToken text = tokens.next();
                if (text.kind == XmlTokenKind::Text) {
                    std::u32string decoded;
                    decodeXmlText(xml.substr(text.begin, text.end - text.begin), decoded);
                    fields.back().instruction += toUtf8(decoded);
                    stack.push_back(token.name);
                    continue;
                }
                if (text.kind == XmlTokenKind::EndTag) continue;
                return false;
            } else if (localName(token.name) == "Fallback") {
                // Fallback content repeats what the preferred branch holds. It still yields
                // pieces, marked as not counted, so that both copies can be changed while one is
                // counted. The depth allows for nesting.
                ++fallbackDepth;
            }
            stack.push_back(token.name);
        } else if (token.kind == XmlTokenKind::EndTag) {
            // This check also guards the paragraph vectors: each paragraph on the stack has one
            // entry in both of them, so a matching end tag guarantees that back() exists.
            if (stack.empty() || stack.back() != token.name) return false;
            stack.pop_back();
            if (token.name == pName) {
                // Both values are read before the pops because the join needs them to carry the
                // segment on and to examine the finished paragraph for a section break.
                const long segment = paragraphSegment.back();
                const size_t start = paragraphStart.back();
                paragraphSegment.pop_back();
                paragraphStart.pop_back();
                if (joinNextParagraph(tokens, token, start, segment)) continue;
                breakSegment();   // the outer paragraph goes on after a nested one
            } else if (token.name == rPrName && !stack.empty() && stack.back() == rName) {
                // The parent is checked because paragraph properties can hold an element of the
                // same name, whose range must not be taken for a run's.
                runPropsEnd = token.end;
            } else if (token.name == hyperlinkName || token.name == fldSimpleName) {
                if (!hyperlinkStack.empty()) hyperlinkStack.pop_back();
                breakSegment();
            } else if (localName(token.name) == "Fallback") {
                --fallbackDepth;
            }
        } else if (token.kind == XmlTokenKind::EmptyTag) {
            if (token.name == fldCharName) {
                const std::string type = xmlAttribute(tag, qualified(w, "fldCharType")).value_or("");
                // Fields nest, so the marks act on the innermost open one. A separate or end mark
                // without a begin is ignored rather than treated as an error.
                if (type == "begin") fields.emplace_back();
                else if (type == "separate" && !fields.empty()) fields.back().inResult = true;
                else if (type == "end" && !fields.empty()) fields.pop_back();
                breakSegment();
                continue;
            }
            if (token.name == rPrName && parent == rName) {
                runPropsBegin = token.begin;
                runPropsEnd = token.end;
                continue;
            }
            // A self-closing paragraph holds no text, and the elements below stand for a character
            // only directly inside a run.
            if (token.name == pName || parent != rName) continue;
            const std::string_view local = localName(token.name);
            char32_t c = 0;
            // These codes must agree with the ones wordContent turns back into elements. An
            // untouched atom is copied from the part, so elements that share a code, such as br
            // and cr, keep their own form.
            if (local == "tab" || local == "ptab") c = '\t';
            else if (local == "br") {
                const std::string type = xmlAttribute(tag, qualified(w, "type")).value_or("");
                c = type == "page" ? 12 : type == "column" ? 14 : 11;
            } else if (local == "cr") c = 11;
            else if (local == "noBreakHyphen") c = 30;
            else if (local == "softHyphen") c = 31;
            // Comparing the rest of the name with the prefix keeps out elements of other
            // vocabularies that happen to share a local name.
            if (c == 0 || token.name.substr(0, token.name.size() - local.size()) != (w.empty() ? "" : w + ":"))
                continue;
            TextPiece atom;
            atom.atom = true;
            atom.begin = token.begin;
            atom.end = token.end;
            atom.text.assign(1, c);
            addPiece(std::move(atom));
        }
    }
    // Elements still open at the end of the input mean that the part is not well-formed.
    return stack.empty();
}

namespace {

// The result begins and ends inside a text element whose tags the caller provides. For a, tab, b
// it is the letter a, an end tag, the tab element, a new start tag and the letter b, all within
// the same run.
std::string wordContent(const std::string& w, std::u32string_view text)
{
    const std::string reopen = "<" + w + ":t xml:space=\"preserve\">";
    const std::string close = "</" + w + ":t>";
    std::string out;
    std::u32string plain;
    auto flush = [&] {
        appendEscapedUtf8(out, plain);
        plain.clear();
    };
    for (const char32_t c : text) {
        const char* element = nullptr;
        switch (c) {
        case '\t': element = "tab/>"; break;
        case 11: case 13: element = "br/>"; break;
        case 12: element = "br w:type=\"page\"/>"; break;
        case 14: element = "br w:type=\"column\"/>"; break;
        case 30: element = "noBreakHyphen/>"; break;
        case 31: element = "softHyphen/>"; break;
        default: plain.push_back(c); continue;
        }
        flush();
        std::string e = element;
        // The table writes the attribute with the prefix w; it is replaced by the prefix this part
        // really uses.
        if (e.find("w:type") != std::string::npos) e.replace(e.find("w:type"), 1, w);
        out += close + "<" + w + ":" + e + reopen;
    }
    flush();
    return out;
}

std::string prefixOfTag(std::string_view xml, size_t tagBegin)
{
    // "<w:t ..." gives "w"
    const size_t colon = xml.find(':', tagBegin);
    const size_t space = xml.find_first_of(" >/", tagBegin);
    // A colon after the tag name belongs to an attribute: in a tag named t with an xml:space
    // attribute, the first colon comes after the first space, so the prefix is empty.
    if (colon == std::string_view::npos || colon > space) return {};
    return std::string(xml.substr(tagBegin + 1, colon - tagBegin - 1));
}

}  // namespace

const TextFormat& wordTextFormat()
{
    static const TextFormat format{
        [](const TextPiece& piece, std::string_view xml, std::u32string_view text) {
            return wordContent(prefixOfTag(xml, piece.tagBegin), text);
        },
        [](const TextPiece& piece, std::string_view xml, std::u32string_view text) {
            // Beside a paragraph mark the text is at the end or the start of a paragraph: a run
            // of its own; beside a tab or break it is inside their run.
            // A mark starts with the paragraph's end tag "</w:p>".
            const std::string w = piece.paragraphMark
                                      ? std::string(xml.substr(piece.begin + 2, xml.find(':', piece.begin) - piece.begin - 2))
                                      : prefixOfTag(xml, piece.begin);
            const std::string t = "<" + w + ":t xml:space=\"preserve\">" + wordContent(w, text) + "</" + w + ":t>";
            return piece.paragraphMark ? "<" + w + ":r>" + t + "</" + w + ":r>" : t;
        },
        "xml:space=\"preserve\""};
    return format;
}

bool scanSlide(std::string_view xml, StoryText& out)
{
    out = {};
    std::string a = namespacePrefix(xml, kDrawingNamespace, "");
    if (a.empty()) a = namespacePrefix(xml, kDrawingStrictNamespace, "a");
    std::string p = namespacePrefix(xml, kSlideNamespace, "");
    if (p.empty()) p = namespacePrefix(xml, kSlideStrictNamespace, "p");
    const std::string cSld = qualified(p, "cSld"), sp = qualified(p, "sp");
    // A shape's body is in the slide vocabulary, a table cell's body in the drawing vocabulary,
    // although both have the same local name.
    const std::string txBody = qualified(p, "txBody"), cellBody = qualified(a, "txBody"), tc = qualified(a, "tc");
    const std::string para = qualified(a, "p"), run = qualified(a, "r"), fld = qualified(a, "fld");
    const std::string t = qualified(a, "t"), br = qualified(a, "br"), rPr = qualified(a, "rPr");

    std::vector<std::string_view> stack;
    long segment = -1;
    // Where the text body being read sits in the stack, 0: none. A body is a shape's (also in
    // groups) or a table cell's, anywhere in the slide's shape tree.
    size_t shapeDepth = 0;
    size_t runPropsBegin = 0, runPropsEnd = 0;
    // With the body at stack index 4, its paragraph is at index 5 and the stack holds 6 names,
    // which is shapeDepth + 2. A run inside adds one more, hence the 3 in the test for text.
    auto inTextFrame = [&] { return shapeDepth > 0 && stack.size() >= shapeDepth + 2 && stack.back() == para; };
    auto addPiece = [&](TextPiece piece) {
        if (segment < 0) {
            segment = static_cast<long>(out.segments.size());
            out.segments.emplace_back();
        }
        piece.runPropsBegin = runPropsBegin;
        piece.runPropsEnd = runPropsEnd;
        out.segments[static_cast<size_t>(segment)].push_back(out.pieces.size());
        out.pieces.push_back(std::move(piece));
    };

    XmlTokenizer tokens(xml);
    for (;;) {
        const XmlToken token = tokens.next();
        if (token.kind == XmlTokenKind::Error) return false;
        if (token.kind == XmlTokenKind::End) break;
        const std::string_view parent = stack.empty() ? std::string_view() : stack.back();
        if (token.kind == XmlTokenKind::StartTag) {
            const bool inRun = shapeDepth > 0 && stack.size() >= shapeDepth + 3 && (parent == run || parent == fld) &&
                               stack[stack.size() - 2] == para;
            if (token.name == t && inRun) {
                TextPiece piece;
                bool plain = false;
                if (!readTextElement(tokens, token, piece, plain)) return false;
                piece.inField = parent == fld;
                if (plain) addPiece(std::move(piece));
                else segment = -1;
                continue;
            }
            if (token.name == br && inTextFrame()) {
                // <a:br><a:rPr/></a:br>: the atom spans to its end tag.
                TextPiece atom;
                atom.atom = true;
                atom.begin = token.begin;
                // The element is consumed up to its end tag, properties included, so it never
                // reaches the stack and its properties are not taken for a run's.
                for (;;) {
                    const XmlToken inner = tokens.next();
                    if (inner.kind == XmlTokenKind::Error || inner.kind == XmlTokenKind::End) return false;
                    if (inner.kind == XmlTokenKind::EndTag && inner.name == br) {
                        atom.end = inner.end;
                        break;
                    }
                }
                atom.text.assign(1, 11);
                runPropsBegin = runPropsEnd = 0;
                addPiece(std::move(atom));
                continue;
            }
            if (shapeDepth == 0 && ((token.name == txBody && parent == sp) || (token.name == cellBody && parent == tc)) &&
                std::find(stack.begin(), stack.end(), cSld) != stack.end())
                shapeDepth = stack.size();
            if (token.name == para) segment = -1;
            // Clearing the range at the start of a run keeps a run without properties from
            // inheriting those of the run before it.
            if (token.name == run || token.name == fld) runPropsBegin = runPropsEnd = 0;
            if (token.name == rPr && (parent == run || parent == fld)) runPropsBegin = token.begin;
            stack.push_back(token.name);
        } else if (token.kind == XmlTokenKind::EndTag) {
            if (stack.empty() || stack.back() != token.name) return false;
            stack.pop_back();
            // The size equals shapeDepth again just when the body itself has been popped. Zero can
            // stand for none because a body has a parent, so its own index is at least 1.
            if (shapeDepth > 0 && stack.size() == shapeDepth) shapeDepth = 0;
            if (token.name == para) segment = -1;
            if (token.name == rPr && !stack.empty() && (stack.back() == run || stack.back() == fld))
                runPropsEnd = token.end;
        } else if (token.kind == XmlTokenKind::EmptyTag) {
            if (token.name == rPr && (parent == run || parent == fld)) {
                runPropsBegin = token.begin;
                runPropsEnd = token.end;
            } else if (token.name == br && inTextFrame()) {
                TextPiece atom;
                atom.atom = true;
                atom.begin = token.begin;
                atom.end = token.end;
                atom.text.assign(1, 11);
                addPiece(std::move(atom));
            }
        }
    }
    return stack.empty();
}

namespace {

std::string slideContent(const TextPiece& piece, std::string_view xml, std::u32string_view text)
{
    const std::string a = prefixOfTag(xml, piece.tagBegin);
    std::string out;
    std::u32string plain;
    for (const char32_t c : text) {
        if (c != 11 && c != 13 && c != 10) {
            plain.push_back(c);
            continue;
        }
        // The break markup closes a run, but this text sits in a field element, so the tags would
        // no longer match. A space takes the place of the break.
        if (piece.inField) {
            plain.push_back(' ');
            continue;
        }
        // A line break closes the run and opens a new one with the same properties.
        appendEscapedUtf8(out, plain);
        plain.clear();
        // In a slide a break is a sibling of the runs, not a child, so the run must be closed as
        // well as the text element. The properties are copied ahead of the new text element, where
        // they belong in a run.
        out += "</" + a + ":t></" + a + ":r><" + a + ":br/><" + a + ":r>";
        out.append(xml.substr(piece.runPropsBegin, piece.runPropsEnd - piece.runPropsBegin));
        out += "<" + a + ":t>";
    }
    appendEscapedUtf8(out, plain);
    return out;
}

}  // namespace

const TextFormat& slideTextFormat()
{
    static const TextFormat format{
        slideContent,
        [](const TextPiece& piece, std::string_view xml, std::u32string_view text) {
            const std::string a = prefixOfTag(xml, piece.begin);
            // Beside a break there is no text element to take the prefix from, so a stand-alone
            // piece points at the break's own tag. Its properties range stays empty, and the new
            // run gets none.
            TextPiece run;
            run.tagBegin = piece.begin;
            return "<" + a + ":r><" + a + ":t>" + slideContent(run, xml, text) + "</" + a + ":t></" + a + ":r>";
        },
        ""};
    return format;
}

}  // namespace vrx::documents
