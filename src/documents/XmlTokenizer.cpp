/*
 * Splits XML bytes into tokens that are byte ranges of the input, and converts character data
 * between raw XML, code points and UTF-8. Each call of next() looks at the bytes at the current
 * position, picks the token kind from them and moves past the token; nothing checks that start and
 * end tags pair up. The attribute functions work on the bytes of one tag, and decodeXmlText and
 * appendEscapedUtf8 are the two directions for text. Token names are views into the input, so its
 * buffer must outlive them.
 */
#include "documents/XmlTokenizer.h"

#include "platform/CaseMapping.h"

#include <cstring>

namespace vrx::documents {

namespace {

// Defined by what ends a name, so a colon and the bytes of non-ASCII characters count as name
// characters: "w:t" is one name. Tag and attribute names share this test.
bool isNameChar(char c)
{
    return !(c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>' || c == '=' ||
             c == '<' || c == '"' || c == '\'');
}

}  // namespace

XmlToken XmlTokenizer::next()
{
    XmlToken token;
    // A failure sticks, because the position still stands at the bad token and scanning on from
    // there would have no meaning.
    if (failed_) {
        token.kind = XmlTokenKind::Error;
        return token;
    }
    const size_t size = xml_.size();
    token.begin = pos_;
    if (pos_ >= size) {
        token.kind = XmlTokenKind::End;
        token.end = pos_;
        return token;
    }
    // The error token keeps begin, which tells where the bad token starts; its end stays 0 and
    // must not be used as a range.
    auto fail = [&] {
        failed_ = true;
        token.kind = XmlTokenKind::Error;
        return token;
    };
    if (xml_[pos_] != '<') {
        // Text runs up to the next '<' or the end of the input: "ab<c>" gives the range 0 to 2
        // first. Entities stay undecoded.
        const size_t lt = xml_.find('<', pos_);
        pos_ = lt == std::string_view::npos ? size : lt;
        token.kind = XmlTokenKind::Text;
        token.end = pos_;
        return token;
    }
    auto skipTo = [&](std::string_view terminator, XmlTokenKind kind) {
        const size_t at = xml_.find(terminator, pos_);
        if (at == std::string_view::npos) return fail();
        pos_ = at + terminator.size();
        token.kind = kind;
        token.end = pos_;
        return token;
    };
    const std::string_view rest = xml_.substr(pos_);
    // Comments and CDATA must be tested before the general "<!" case, which would end "<!-- a > b
    // -->" at its first '>' and would report CDATA as Other.
    if (rest.starts_with("<!--")) return skipTo("-->", XmlTokenKind::Other);
    if (rest.starts_with("<![CDATA[")) return skipTo("]]>", XmlTokenKind::CData);
    if (rest.starts_with("<?")) return skipTo("?>", XmlTokenKind::Other);
    if (rest.starts_with("<!")) {
        // A document type declaration may hold an internal subset in brackets.
        int depth = 0;
        // In <!DOCTYPE a [<!ELEMENT b ANY>]> the inner '>' is met at depth 1 and passed over; the
        // last one, at depth 0, ends the token.
        for (size_t i = pos_ + 2; i < size; ++i) {
            if (xml_[i] == '[') ++depth;
            else if (xml_[i] == ']') --depth;
            else if (xml_[i] == '>' && depth <= 0) {
                pos_ = i + 1;
                token.kind = XmlTokenKind::Other;
                token.end = pos_;
                return token;
            }
        }
        return fail();
    }
    const bool closing = rest.size() > 1 && rest[1] == '/';
    size_t i = pos_ + (closing ? 2 : 1);
    const size_t nameStart = i;
    while (i < size && isNameChar(xml_[i])) ++i;
    // A lone '<' at the end, "< a" and "</>" all have no name and fail here.
    if (i == nameStart) return fail();
    token.name = xml_.substr(nameStart, i - nameStart);
    // Scan to the closing '>' outside quoted attribute values.
    char quote = 0;
    // The quote state keeps <a b="x>y"> one token. Inside quotes the other quote character is
    // plain text; outside them a '<' means the tag was never closed.
    for (; i < size; ++i) {
        const char c = xml_[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '<') {
            return fail();
        } else if (c == '>') {
            break;
        }
    }
    // The input ended before the '>', perhaps inside an open quote.
    if (i >= size) return fail();
    pos_ = i + 1;
    token.end = pos_;
    // Here i stands on the '>', so the byte before it tells <a/> from <a>. At least one name byte
    // precedes it, so i - 1 stays inside the tag.
    if (closing) token.kind = XmlTokenKind::EndTag;
    else if (xml_[i - 1] == '/') token.kind = XmlTokenKind::EmptyTag;
    else token.kind = XmlTokenKind::StartTag;
    return token;
}

std::string_view localName(std::string_view qualified)
{
    const size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// Offsets count from the tag's '<', so a caller adds the token's begin to get a place in the
// document. For <w:t a="bc"> and the name "a" the result is 8 and 10, the second being the closing
// quote. The name must match with its prefix, and the first match wins.
std::optional<std::pair<size_t, size_t>> xmlAttributeRange(std::string_view tag, std::string_view name)
{
    size_t i = 1;
    while (i < tag.size() && isNameChar(tag[i])) ++i;   // the element name
    while (i < tag.size()) {
        while (i < tag.size() && !isNameChar(tag[i]) && tag[i] != '"' && tag[i] != '\'') ++i;
        const size_t start = i;
        while (i < tag.size() && isNameChar(tag[i])) ++i;
        // The usual way out when the attribute is absent: the skip above ran past "/>" to the end
        // of the tag.
        if (i == start) return std::nullopt;
        const std::string_view attr = tag.substr(start, i - start);
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\r' || tag[i] == '\n')) ++i;
        // A name without '=' has no value; the search goes on with the next name.
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\r' || tag[i] == '\n')) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
        const char quote = tag[i];
        const size_t valueStart = ++i;
        const size_t close = tag.find(quote, valueStart);
        if (close == std::string_view::npos) return std::nullopt;
        if (attr == name) return std::make_pair(valueStart, close);
        // Continuing after the closing quote keeps text inside a value from being taken for an
        // attribute.
        i = close + 1;
    }
    return std::nullopt;
}

// Gives nothing both for an absent attribute and for a value with a malformed reference; an empty
// value gives an empty string.
std::optional<std::string> xmlAttribute(std::string_view tag, std::string_view name)
{
    const auto range = xmlAttributeRange(tag, name);
    if (!range) return std::nullopt;
    std::u32string decoded;
    if (!decodeXmlText(tag.substr(range->first, range->second - range->first), decoded)) return std::nullopt;
    return toUtf8(decoded);
}

std::u32string toU32(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        // The loop moves on by the byte count decodeUtf8 returns, so that count must be at least
        // 1.
        i += static_cast<size_t>(os::decodeUtf8(utf8, i, c));
        out.push_back(c);
    }
    return out;
}

std::string toUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) {
        if (c < 0x80) out.push_back(static_cast<char>(c));
        else out += os::encodeUtf8(c);
    }
    return out;
}

bool decodeXmlText(std::string_view raw, std::u32string& out)
{
    // Never longer than the raw bytes; written in place, the common ASCII run without a branch
    // per kind.
    out.resize(raw.size());
    // n counts the code points written and i the bytes read. When the function returns false, out
    // still has the raw length and is only partly filled, so the caller must discard it.
    size_t n = 0;
    for (size_t i = 0; i < raw.size();) {
        const char c = raw[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && c != '&' && c != '\r') {
            out[n++] = byte;
            ++i;
        } else if (c == '&') {
            const size_t semi = raw.find(';', i);
            // At most 11 characters may stand between '&' and ';', which leaves room for
            // "#x10FFFF" with a few leading zeros.
            if (semi == std::string_view::npos || semi - i > 12) return false;
            const std::string_view entity = raw.substr(i + 1, semi - i - 1);
            char32_t value = 0;
            if (entity == "lt") value = '<';
            else if (entity == "gt") value = '>';
            else if (entity == "amp") value = '&';
            else if (entity == "quot") value = '"';
            else if (entity == "apos") value = '\'';
            else if (entity.size() > 1 && entity[0] == '#') {
                const bool hex = entity[1] == 'x' || entity[1] == 'X';
                const std::string_view digits = entity.substr(hex ? 2 : 1);
                if (digits.empty()) return false;
                unsigned long v = 0;
                // "&#x41;" goes 4, then 4 * 16 + 1 = 65, the letter A. Checking the limit after
                // each digit keeps v from overflowing.
                for (const char d : digits) {
                    int digit = -1;
                    if (d >= '0' && d <= '9') digit = d - '0';
                    else if (hex && d >= 'a' && d <= 'f') digit = d - 'a' + 10;
                    else if (hex && d >= 'A' && d <= 'F') digit = d - 'A' + 10;
                    if (digit < 0) return false;
                    v = v * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
                    if (v > 0x10FFFF) return false;
                }
                value = static_cast<char32_t>(v);
            } else {
                return false;
            }
            out[n++] = value;
            // Reading resumes after the ';', so a decoded '&' is not decoded again: "&amp;lt;"
            // becomes the text "&lt;".
            i = semi + 1;
        } else if (c == '\r') {
            // XML reads a CR LF or a lone CR in character data as LF.
            out[n++] = '\n';
            i += (i + 1 < raw.size() && raw[i + 1] == '\n') ? 2 : 1;
        } else {
            char32_t decoded = 0;
            i += static_cast<size_t>(os::decodeUtf8(raw, i, decoded));
            out[n++] = decoded;
        }
    }
    out.resize(n);
    return true;
}

void appendEscapedUtf8(std::string& out, std::u32string_view text, bool attribute)
{
    for (const char32_t c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (attribute) out += "&quot;";
            else out.push_back('"');
            break;
        // A raw CR would be read back as LF, as decodeXmlText does; the reference keeps it a CR.
        case '\r': out += "&#13;"; break;
        default:
            if ((c < 0x20 && c != '\t' && c != '\n') || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE ||
                c == 0xFFFF || c > 0x10FFFF)
                break;   // not representable in XML 1.0
            if (c < 0x80) out.push_back(static_cast<char>(c));
            else out += os::encodeUtf8(c);
        }
    }
}

}  // namespace vrx::documents
