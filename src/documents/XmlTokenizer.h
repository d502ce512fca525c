#pragma once
// A small streaming tokenizer for the XML parts we rewrite. It never builds a tree and never
// re-serialises: every token is a byte range of the input, so a writer can copy the bytes it
// does not change exactly as they were.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vrx::documents {

enum class XmlTokenKind { StartTag, EndTag, EmptyTag, Text, CData, Other, End, Error };

struct XmlToken {
    XmlTokenKind kind = XmlTokenKind::End;
    size_t begin = 0;        // first byte of the token
    size_t end = 0;          // one past its last byte
    std::string_view name;   // qualified name of a tag
};

class XmlTokenizer {
public:
    explicit XmlTokenizer(std::string_view xml) : xml_(xml) {}
    // The next token; End at the end of the input, Error (and only Error from then on) when the
    // input is not well-formed enough to tokenize.
    XmlToken next();
    std::string_view input() const { return xml_; }

private:
    std::string_view xml_;
    size_t pos_ = 0;
    bool failed_ = false;
};

// The value of an attribute of a start or empty tag (the tag's bytes), entities decoded.
std::optional<std::string> xmlAttribute(std::string_view tag, std::string_view name);
// The byte range [first, last) of an attribute value inside the tag, when present.
std::optional<std::pair<size_t, size_t>> xmlAttributeRange(std::string_view tag, std::string_view name);
// The local part of a qualified name ("w:t" gives "t").
std::string_view localName(std::string_view qualified);

// Character data with the five entities and numeric references decoded; false when a reference
// is malformed (the text is then not one we may rewrite).
bool decodeXmlText(std::string_view raw, std::u32string& out);
// Escapes &, < and > (and " for attribute values); characters XML 1.0 cannot hold are dropped.
void appendEscapedUtf8(std::string& out, std::u32string_view text, bool attribute = false);
std::u32string toU32(std::string_view utf8);
std::string toUtf8(std::u32string_view text);

}  // namespace vrx::documents
