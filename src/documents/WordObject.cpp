/*
 * Opens a Word package, finds the parts that hold visible text and runs find and replace over them
 * in memory. Open() lets findStories() list the main part, the headers and footers in use and the
 * notes, and read the protection settings. RunPasses() compiles the pattern and hands each
 * selected part to runStory(), while InsertAtEnd() edits only the main part. Both work on the XML
 * kept in stories_ and mark what they touched in changed_, so later passes see the results of
 * earlier ones. Nothing reaches the package until Save() passes both on.
 */
#include "documents/WordObject.h"

#include "documents/DocumentEdit.h"
#include "documents/StoryScanners.h"
#include "documents/XmlTokenizer.h"

#include <pugixml.hpp>

#include <algorithm>

namespace vrx::documents {

namespace {

// The content types by which the main part is recognised: documents and templates, each with and
// without macros.
constexpr std::string_view kMainTypes[] = {
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
    "application/vnd.ms-word.document.macroEnabled.main+xml",
    "application/vnd.ms-word.template.macroEnabledTemplate.main+xml",
};
constexpr std::string_view kHeaderType = "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
constexpr std::string_view kFooterType = "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";
constexpr std::string_view kFootnotesType = "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml";
constexpr std::string_view kEndnotesType = "application/vnd.openxmlformats-officedocument.wordprocessingml.endnotes+xml";
constexpr std::string_view kSettingsType = "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";
constexpr std::string_view kRelationshipsNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

bool onValue(const pugi::xml_node& node)
{
    // An on/off property: present and not switched off by its val attribute.
    for (const pugi::xml_attribute attribute : node.attributes()) {
        if (localName(attribute.name()) != "val") continue;
        const std::string_view v = attribute.value();
        return !(v == "0" || v == "false" || v == "off");
    }
    return true;
}

// Compares local names, so the prefix chosen by the file does not matter. When nothing fits it
// returns a null node, which callers test as false.
pugi::xml_node childByLocalName(const pugi::xml_node& parent, std::string_view local)
{
    for (const pugi::xml_node child : parent.children())
        if (localName(child.name()) == local) return child;
    return {};
}

// A missing attribute and an empty one look the same to the caller: both give an empty string.
std::string attributeByLocalName(const pugi::xml_node& node, std::string_view local)
{
    for (const pugi::xml_attribute attribute : node.attributes())
        if (localName(attribute.name()) == local) return attribute.value();
    return {};
}

// Holds only what one sectPr says itself; findStories() adds what a section inherits from the ones
// before.
struct SectionHeaders {
    std::map<std::string, std::string> headers, footers;   // type -> relationship id
    bool titlePage = false;
};

// Gives one entry for each sectPr in document order, which the inheritance in findStories() relies
// on. A token error ends the scan but keeps the sections read so far.
std::vector<SectionHeaders> readSections(std::string_view xml)
{
    // The file may bind the relationships namespace to another prefix than r, and the id attribute
    // below is looked up with the one in use.
    const std::string r = namespacePrefix(xml, kRelationshipsNamespace, "r");
    std::vector<SectionHeaders> sections;
    XmlTokenizer tokens(xml);
    bool inSection = false;
    for (;;) {
        const XmlToken token = tokens.next();
        if (token.kind == XmlTokenKind::End || token.kind == XmlTokenKind::Error) break;
        const std::string_view local = localName(token.name);
        if (local == "sectPr" && token.kind == XmlTokenKind::StartTag) {
            inSection = true;
            sections.emplace_back();
        } else if (local == "sectPr" && token.kind == XmlTokenKind::EndTag) {
            inSection = false;
        } else if (local == "sectPr" && token.kind == XmlTokenKind::EmptyTag) {
            // A section without content still counts, because it shows the headers and footers it
            // inherits.
            sections.emplace_back();
        } else if (inSection && token.kind == XmlTokenKind::EmptyTag) {
            const std::string_view tag = xml.substr(token.begin, token.end - token.begin);
            if (local == "headerReference" || local == "footerReference") {
                std::string type;
                for (const char* prefix : {"w:type", "type"})
                    if (auto v = xmlAttribute(tag, prefix)) type = *v;
                // A reference without a type is the default one, the kind findStories() looks up
                // for each section.
                if (type.empty()) type = "default";
                const std::string id = xmlAttribute(tag, (r.empty() ? "" : r + ":") + "id").value_or("");
                (local == "headerReference" ? sections.back().headers : sections.back().footers)[type] = id;
            } else if (local == "titlePg") {
                // The element without a val attribute switches the title page on, so 1 stands in
                // for the missing value.
                const std::string v = xmlAttribute(tag, "w:val").value_or("1");
                sections.back().titlePage = !(v == "0" || v == "false" || v == "off");
            }
        }
    }
    return sections;
}

}  // namespace

// Closing first drops the stories, marks and counts of the document before. Ok means that the
// package could be opened; a package without a known main part also gives Ok and leaves the part
// lists empty.
PackageStatus TWordObject::Open(const std::string& fileName)
{
    Close();
    const PackageStatus status = OfficePackage::open(fileName, package_, Limits);
    if (status != PackageStatus::Ok) return status;
    findStories();
    return status;
}

void TWordObject::findStories()
{
    mainPart_ = package_->mainPart(kMainTypes);
    if (mainPart_.empty()) return;

    std::map<std::string, std::string> targets;   // relationship id -> part
    std::string settingsPart;
    for (const auto& rel : package_->relationships(mainPart_)) {
        if (rel.target.empty()) continue;
        // Sections name their headers by relationship id, so the map is needed later to get from
        // an id to a part.
        targets[rel.id] = rel.target;
        const std::string type = package_->contentTypeOf(rel.target);
        if ((type == kFootnotesType || type == kEndnotesType) &&
            std::find(noteParts_.begin(), noteParts_.end(), rel.target) == noteParts_.end())
            noteParts_.push_back(rel.target);
        if (type == kSettingsType) settingsPart = rel.target;
    }
    // Puts footnotes before endnotes: comparing the two booleans with > ranks true, a footnotes
    // part, first.
    std::sort(noteParts_.begin(), noteParts_.end(), [&](const std::string& a, const std::string& b) {
        return (package_->contentTypeOf(a) == kFootnotesType) > (package_->contentTypeOf(b) == kFootnotesType);
    });

    bool evenAndOdd = false;
    if (!settingsPart.empty())
        if (const auto xml = package_->readPart(settingsPart)) {
            pugi::xml_document doc;
            if (doc.load_buffer(xml->data(), xml->size())) {
                const pugi::xml_node root = doc.document_element();
                if (const auto node = childByLocalName(root, "evenAndOddHeaders")) evenAndOdd = onValue(node);
                if (const auto node = childByLocalName(root, "documentProtection")) {
                    const std::string edit = attributeByLocalName(node, "edit");
                    const std::string enforcement = attributeByLocalName(node, "enforcement");
                    const bool enforced = enforcement == "1" || enforcement == "true" || enforcement == "on";
                    // Protection counts only when it is enforced and names a kind of restriction
                    // other than none.
                    if (enforced && !edit.empty() && edit != "none") protected_ = true;
                }
                if (const auto node = childByLocalName(root, "writeProtection")) {
                    const std::string recommended = attributeByLocalName(node, "recommended");
                    // A write protection that is merely recommended does not protect the document;
                    // without that attribute it does.
                    if (!(recommended == "1" || recommended == "true" || recommended == "on")) protected_ = true;
                }
            }
        }

    // The stories Word shows section by section; a section without its own header of a kind
    // shows the previous section's.
    const std::string* xml = story(mainPart_);
    if (!xml) return;
    // Most documents have no headers or footers: no need to read the sections then.
    if (xml->find("headerReference") == std::string::npos && xml->find("footerReference") == std::string::npos) return;
    std::map<std::string, std::string> currentHeaders, currentFooters;
    // Takes an id only if it leads to a part of the expected content type, and lists a part once
    // even when several sections share it. The list therefore follows the order in which the parts
    // first come into use.
    auto add = [&](const std::string& id, std::string_view type) {
        const auto it = targets.find(id);
        if (it == targets.end() || package_->contentTypeOf(it->second) != type) return;
        if (std::find(headerFooterParts_.begin(), headerFooterParts_.end(), it->second) == headerFooterParts_.end())
            headerFooterParts_.push_back(it->second);
    };
    for (const SectionHeaders& section : readSections(*xml)) {
        // The maps are not reset between sections, which gives the inheritance. If section 1 sets
        // default to rId5 and section 2 has no reference, section 2 still finds rId5, and add()
        // sees that its part is already listed.
        for (const auto& [type, id] : section.headers) currentHeaders[type] = id;
        for (const auto& [type, id] : section.footers) currentFooters[type] = id;
        // A first or even header is recorded above even if this section does not show it, since a
        // later section may inherit it. Only the kinds listed here are added as stories.
        std::vector<std::string> kinds{"default"};
        if (section.titlePage) kinds.emplace_back("first");
        if (evenAndOdd) kinds.emplace_back("even");
        for (const auto& kind : kinds) {
            if (const auto it = currentHeaders.find(kind); it != currentHeaders.end()) add(it->second, kHeaderType);
            if (const auto it = currentFooters.find(kind); it != currentFooters.end()) add(it->second, kFooterType);
        }
    }
}

// Reads a part from the package once and afterwards returns the same string, including the edits
// made to it. Callers change the XML through the pointer; nullptr means the part could not be
// read, and that result is not stored.
std::string* TWordObject::story(const std::string& part)
{
    if (const auto it = stories_.find(part); it != stories_.end()) return &it->second;
    auto xml = package_->readPart(part);
    if (!xml) return nullptr;
    return &(stories_[part] = std::move(*xml));
}

// One story goes through three steps: scan the XML into text, run the pattern over that text, and
// write the changes back into the XML. The scan is made afresh on each call because an earlier
// pass may have rewritten the XML.
WordPassResult TWordObject::runStory(const std::string& part, const TextPattern& pattern, std::u32string_view replace,
                                     int flags, int mode)
{
    std::string* xml = story(part);
    if (!xml) return WordPassResult::BadPart;
    StoryText text;
    // The flag says skip and the option says include, hence the test for zero.
    if (!scanWordStory(*xml, WordScanOptions{(flags & kWordSkipHyperlinks) == 0}, text)) return WordPassResult::BadPart;
    const bool wildcards = (flags & kWordWildcards) != 0;
    const std::u32string replaceText(replace);
    // Groups and caret codes are worked out for each match only in the replace and batch modes;
    // the other modes get the replacement text as it was given. segment is the text in which the
    // offsets of match count.
    const StoryPass pass = runPattern(text, pattern, mode, [&](std::u32string_view segment, const TextMatch& match) {
        if (mode == kModeReplace || mode == kModeBatch) return wordReplacement(replaceText, segment, match, wildcards);
        return replaceText;
    });
    // This check must come before the count and the rewrite, so that a search that was given up
    // leaves this story and ReplaceCount as they were.
    if (pattern.exhausted()) return WordPassResult::BadPattern;
    // The count is added even if the pass changed nothing; only a changed story is rewritten and
    // marked for saving.
    ReplaceCount += pass.count;
    if (pass.changed) {
        *xml = rewritePart(*xml, text, pass.changes, wordTextFormat());
        changed_[part] = true;
    }
    return WordPassResult::Ok;
}

// The pattern is compiled once for all parts, and an invalid one is refused before any part is
// touched. The order is main part, headers and footers, then notes. The first failure ends the
// run, and the stories done before it keep their edits and counts in memory.
WordPassResult TWordObject::RunPasses(std::u32string_view find, std::u32string_view replace, int flags, int mode)
{
    const auto pattern = TextPattern::word(find, flags & kWordCaseSensitive, flags & kWordWholeWord, flags & kWordWildcards);
    if (!pattern) return WordPassResult::BadPattern;
    std::vector<std::string> parts;
    if (!(flags & kWordSkipMain)) parts.push_back(mainPart_);
    if (!(flags & kWordSkipHeadersFooters)) parts.insert(parts.end(), headerFooterParts_.begin(), headerFooterParts_.end());
    if (!(flags & kWordSkipNotes)) parts.insert(parts.end(), noteParts_.begin(), noteParts_.end());
    for (const auto& part : parts)
        if (const auto result = runStory(part, *pattern, replace, flags, mode); result != WordPassResult::Ok) return result;
    return WordPassResult::Ok;
}

WordPassResult TWordObject::InsertAtEnd(std::u32string_view text, bool atHead)
{
    std::string* xml = story(mainPart_);
    if (!xml) return WordPassResult::BadPart;
    StoryText story;
    if (!scanWordStory(*xml, WordScanOptions{}, story)) return WordPassResult::BadPart;
    ++ReplaceCount;
    // The first or last character of the body's text, when there is one.
    for (size_t i = 0; i < story.pieces.size(); ++i) {
        const size_t index = atHead ? i : story.pieces.size() - 1 - i;
        const TextPiece& piece = story.pieces[index];
        if (piece.text.empty() || !piece.counted) continue;
        for (size_t s = 0; s < story.segments.size(); ++s) {
            const auto& members = story.segments[s];
            // Edits count their positions within a segment, so the lengths of the pieces before
            // the chosen one are summed up.
            size_t offset = 0;
            for (const size_t member : members) {
                if (member == index) {
                    TextEdit edit;
                    // An empty range makes this a pure insertion. For the segment "Hello " and
                    // "world" the end gives offset 6, so from and to are 11 and anchor is 10, the
                    // last character; at the head from, to and anchor are all 0 when the first
                    // piece is chosen.
                    edit.from = edit.to = atHead ? offset : offset + piece.text.size();
                    edit.insert = text;
                    edit.anchor = atHead ? offset : offset + piece.text.size() - 1;
                    edit.after = !atHead;
                    std::vector<std::optional<PieceChange>> changes;
                    applyEdits(story, s, {edit}, changes);
                    *xml = rewritePart(*xml, story, changes, wordTextFormat());
                    changed_[mainPart_] = true;
                    return WordPassResult::Ok;
                }
                offset += story.pieces[member].text.size();
            }
        }
    }
    // No text at all: a new run in the first (or last) paragraph, or a new paragraph.
    const std::string w = namespacePrefix(*xml, "http://schemas.openxmlformats.org/wordprocessingml/2006/main", "w");
    // When the namespace has no prefix the tags must be written without a colon, as in <r>, and
    // otherwise as <w:r>.
    const std::string q = w.empty() ? "" : w + ":";
    std::string run = "<" + q + "r><" + q + "t xml:space=\"preserve\">";
    appendEscapedUtf8(run, text);
    run += "</" + q + "t></" + q + "r>";
    XmlTokenizer tokens(*xml);
    size_t firstParagraphEnd = std::string::npos, lastParagraphEnd = std::string::npos, bodyStart = std::string::npos;
    // depth counts the open elements. bodyDepth is the level inside the body, and -1 until the
    // body has been seen.
    int depth = 0, bodyDepth = -1;
    for (;;) {
        const XmlToken token = tokens.next();
        if (token.kind == XmlTokenKind::End || token.kind == XmlTokenKind::Error) break;
        if (token.kind == XmlTokenKind::StartTag) {
            if (token.name == q + "body") bodyStart = token.end, bodyDepth = depth + 1;
            ++depth;
        } else if (token.kind == XmlTokenKind::EndTag) {
            --depth;
            // Only direct children of the body qualify: with document and body open the level is
            // 2, and closing such a paragraph returns to 2, while a paragraph in a table cell ends
            // deeper. token.begin is where the closing tag starts, so the run lands inside the
            // paragraph. A paragraph written as an empty tag has no such place and is passed over.
            if (token.name == q + "p" && depth == bodyDepth) {
                if (firstParagraphEnd == std::string::npos) firstParagraphEnd = token.begin;
                lastParagraphEnd = token.begin;
            }
        }
    }
    // The offsets belong to the XML as it was scanned, so just one insertion is made, after the
    // scan has ended. Without a usable paragraph a new one goes right behind the opening body tag,
    // for the head and the end alike.
    const size_t at = atHead ? firstParagraphEnd : lastParagraphEnd;
    if (at != std::string::npos) xml->insert(at, run);
    else if (bodyStart != std::string::npos) xml->insert(bodyStart, "<" + q + "p>" + run + "</" + q + "p>");
    else return WordPassResult::BadPart;
    changed_[mainPart_] = true;
    return WordPassResult::Ok;
}

bool TWordObject::Changed() const { return !changed_.empty(); }

// With no package open it returns false and leaves error untouched. The fields are not reset here;
// that is left to Close() or the next Open().
bool TWordObject::Save(const std::atomic<bool>* stop, std::string& error)
{
    // The parts move into the package: the object is closed after saving.
    if (!package_) return false;
    return package_->saveParts(changed_, stories_, stop, error);
}

// Resets what Open() and the passes have filled in, ReplaceCount included, so the count has to be
// read before closing or opening another document. Limits keeps its value.
void TWordObject::Close()
{
    package_.reset();
    mainPart_.clear();
    headerFooterParts_.clear();
    noteParts_.clear();
    stories_.clear();
    changed_.clear();
    protected_ = false;
    ReplaceCount = 0;
}

}  // namespace vrx::documents
