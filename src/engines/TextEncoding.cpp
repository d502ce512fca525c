/*
 * Recognises a text's encoding from its first bytes and streams the text to UTF-8 and back,
 * reporting what it cannot carry over. The detected encoding selects a decoder and an encoder from
 * two factories. Each converter that can meet a cut character puts the bytes left from the last
 * piece in front of the new one, converts the whole characters and keeps the cut tail. finish must
 * follow the last piece, because only there does a tail that was never completed become an error.
 * A feed that fails leaves in the output what it converted before the bad character.
 */
#include "engines/TextEncoding.h"

#include "platform/CaseMapping.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

namespace vrx::engines {

namespace {

constexpr std::string_view kUtf8Mark{"\xEF\xBB\xBF", 3};
constexpr std::string_view kUtf16LEMark{"\xFF\xFE", 2};
constexpr std::string_view kUtf16BEMark{"\xFE\xFF", 2};

// The cast matters where char is signed: 0xD8 would otherwise widen to 0xFFFFFFD8 and miss every
// range test. i must be below s.size().
unsigned byteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Length of the UTF-8 character a lead byte starts, 0 for a byte that starts none.
int leadLength(unsigned b)
{
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if ((b & 0xF8) == 0xF0) return 4;
    // Continuation bytes (0x80 to 0xBF) and 0xF8 to 0xFF end here; Utf16Encoder reports them as
    // invalid.
    return 0;
}

// Writes one 16-bit unit in the chosen byte order: 0x20AC becomes AC 20 in little-endian and 20 AC
// in big-endian.
void appendUnit(std::string& out, std::uint32_t unit, bool bigEndian)
{
    const char high = static_cast<char>((unit >> 8) & 0xFF);
    const char low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

// The piece with what the last one left over in front of it (joined holds the bytes then).
std::string_view afterPending(std::string& pending, std::string_view piece, std::string& joined)
{
    // The returned view may point into joined, so the caller must keep joined alive while it reads
    // the piece.
    if (pending.empty()) return piece;
    joined = pending;
    joined += piece;
    pending.clear();
    return joined;
}

std::string at(std::uint64_t offset) { return " at byte " + std::to_string(offset); }

}  // namespace

std::string EncodingName(const TDetectedEncoding& encoding)
{
    switch (encoding.encoding) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf16LE: return "UTF-16LE";
    case TextEncoding::Utf16BE: return "UTF-16BE";
    case TextEncoding::CodePage: return encoding.codePage;
    case TextEncoding::Bytes: break;
    }
    return "bytes";
}

namespace {

// UTF-8 with a mark: the text after the mark is what the engines read and write.
class SameText final : public TextConverter {
public:
    bool feed(std::string_view piece, std::string& out) override
    {
        out.append(piece);
        return true;
    }
    bool finish() override { return true; }
};

}  // namespace

// The converters neither skip nor write a byte-order mark: a leading FF FE fed to the UTF-16LE
// decoder would come out as the character U+FEFF. markLength tells how many bytes to leave out.
std::unique_ptr<TextConverter> MakeDecoder(const TDetectedEncoding& encoding)
{
    switch (encoding.encoding) {
    case TextEncoding::Utf8: return std::make_unique<SameText>();
    case TextEncoding::Utf16LE: return std::make_unique<Utf16Decoder>(false);
    case TextEncoding::Utf16BE: return std::make_unique<Utf16Decoder>(true);
    case TextEncoding::CodePage: {
        auto converter = std::make_unique<StrictCodePageConverter>(encoding.codePage, "UTF-8");
        if (converter->valid()) return converter;
        break;
    }
    case TextEncoding::Bytes: break;
    }
    // Null stands both for Bytes and for a code page iconv cannot open; a caller tells them apart
    // by encoding.encoding.
    return nullptr;
}

std::unique_ptr<TextConverter> MakeEncoder(const TDetectedEncoding& encoding)
{
    switch (encoding.encoding) {
    case TextEncoding::Utf8: return std::make_unique<SameText>();
    case TextEncoding::Utf16LE: return std::make_unique<Utf16Encoder>(false);
    case TextEncoding::Utf16BE: return std::make_unique<Utf16Encoder>(true);
    case TextEncoding::CodePage: {
        auto converter = std::make_unique<StrictCodePageConverter>("UTF-8", encoding.codePage);
        if (converter->valid()) return converter;
        break;
    }
    case TextEncoding::Bytes: break;
    }
    return nullptr;
}

StrictCodePageConverter::StrictCodePageConverter(const std::string& from, const std::string& to)
    : cd_(iconv_open(to.c_str(), from.c_str())), from_(from)
{
}

StrictCodePageConverter::~StrictCodePageConverter()
{
    // iconv_close may only be given a descriptor that iconv_open really returned, not its failure
    // value of -1.
    if (valid()) iconv_close(static_cast<iconv_t>(cd_));
}

bool StrictCodePageConverter::valid() const { return cd_ != reinterpret_cast<void*>(-1); }

bool StrictCodePageConverter::feed(std::string_view piece, std::string& out)
{
    std::string joined;
    piece = afterPending(pending_, piece, joined);
    char* in = const_cast<char*>(piece.data());
    std::size_t inLeft = piece.size();
    std::string buffer(piece.size() * 4 + 16, '\0');
    while (inLeft > 0) {
        char* to = buffer.data();
        std::size_t toLeft = buffer.size();
        const std::size_t result = iconv(static_cast<iconv_t>(cd_), &in, &inLeft, &to, &toLeft);
        // Appended before the result is examined, so output made ahead of a full buffer or a cut
        // character is not lost.
        out.append(buffer.data(), buffer.size() - toLeft);
        if (result != static_cast<std::size_t>(-1)) break;
        // The output buffer was full. iconv has already advanced in and inLeft, so the next round
        // reuses the buffer and goes on from there.
        if (errno == E2BIG) continue;
        const std::uint64_t where = offset_ + static_cast<std::uint64_t>(in - piece.data());
        if (errno == EINVAL) break;   // a character cut by the boundary: the next piece completes it
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", byteAt(piece, static_cast<std::size_t>(in - piece.data())));
        error_ = from_ == "UTF-8" ? "the new text has a character the code page cannot hold" + at(where)
                                  : std::string("byte ") + hex + at(where) + " is not a character of " + from_;
        return false;
    }
    // Only converted bytes count. The kept tail is counted when it is converted, so error offsets
    // stay positions in the whole input.
    offset_ += static_cast<std::uint64_t>(in - piece.data());
    pending_.assign(in, inLeft);
    return true;
}

bool StrictCodePageConverter::finish()
{
    if (pending_.empty()) return true;
    error_ = "the text ends in a cut character";
    return false;
}

std::string_view EncodingMark(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return kUtf8Mark;
    case TextEncoding::Utf16LE: return kUtf16LEMark;
    case TextEncoding::Utf16BE: return kUtf16BEMark;
    case TextEncoding::CodePage:
    case TextEncoding::Bytes: break;
    }
    return {};
}

TDetectedEncoding DetectTextEncoding(std::string_view head, bool withoutMark)
{
    if (head.substr(0, 3) == kUtf8Mark) return {TextEncoding::Utf8, 3, {}};
    // FF FE 00 00 would be UTF-32; such files are not text the replacers change.
    if (head.substr(0, 2) == kUtf16LEMark && head.substr(0, 4) != std::string_view("\xFF\xFE\0\0", 4))
        return {TextEncoding::Utf16LE, 2, {}};
    if (head.substr(0, 2) == kUtf16BEMark) return {TextEncoding::Utf16BE, 2, {}};
    // Below 8 bytes there are fewer than four units, too few to judge by.
    if (!withoutMark || head.size() < 8) return {};
    // Without a mark: text whose units are mostly Latin letters, digits and blanks with a zero
    // high byte. Demand most units and no zero unit, so binary files stay bytes.
    const std::size_t units = head.size() / 2;
    std::size_t zeroHighLE = 0, zeroHighBE = 0;
    for (std::size_t u = 0; u < units; ++u) {
        const unsigned a = byteAt(head, 2 * u), b = byteAt(head, 2 * u + 1);
        // One zero unit settles it as Bytes. This also catches FF FE 00 00, which the mark test
        // above let through.
        if (a == 0 && b == 0) return {};
        if (b == 0 && (a >= 0x20 || a == '\n' || a == '\r' || a == '\t')) ++zeroHighLE;
        if (a == 0 && (b >= 0x20 || b == '\n' || b == '\r' || b == '\t')) ++zeroHighBE;
    }
    // At least 70 percent of the units must fit: of 10 units, 7 are enough and 6 are not. A unit
    // counts for one byte order at most, so both cannot pass.
    if (zeroHighLE * 10 >= units * 7) return {TextEncoding::Utf16LE, 0, {}};
    if (zeroHighBE * 10 >= units * 7) return {TextEncoding::Utf16BE, 0, {}};
    return {};
}

bool Utf16Decoder::feed(std::string_view piece, std::string& out)
{
    std::string joined;
    piece = afterPending(pending_, piece, joined);
    std::size_t i = 0;
    auto unitAt = [&](std::size_t k) {
        return bigEndian_ ? (byteAt(piece, k) << 8) | byteAt(piece, k + 1) : byteAt(piece, k) | (byteAt(piece, k + 1) << 8);
    };
    while (i + 2 <= piece.size()) {
        const std::uint32_t unit = unitAt(i);
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            error_ = "not valid UTF-16: a lone low surrogate" + at(offset_ + i);
            return false;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // Leaves the high surrogate, and a third byte if there is one, to be kept as pending.
            if (i + 4 > piece.size()) break;   // the pair's second half is in the next piece
            const std::uint32_t low = unitAt(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) {
                error_ = "not valid UTF-16: a lone high surrogate" + at(offset_ + i);
                return false;
            }
            // Each half carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            out += os::encodeUtf8(static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
            i += 4;
            continue;
        }
        out += os::encodeUtf8(static_cast<char32_t>(unit));
        i += 2;
    }
    pending_.assign(piece.substr(i));
    offset_ += i;
    return true;
}

bool Utf16Decoder::finish()
{
    if (pending_.empty()) return true;
    // One byte left is half a unit; two or three begin with a high surrogate whose partner never
    // came.
    error_ = pending_.size() == 1 ? "not valid UTF-16: an odd number of bytes" : "not valid UTF-16: a lone high surrogate at the end";
    return false;
}

bool Utf16Encoder::feed(std::string_view piece, std::string& out)
{
    std::string joined;
    piece = afterPending(pending_, piece, joined);
    std::size_t i = 0;
    while (i < piece.size()) {
        const int length = leadLength(byteAt(piece, i));
        if (length > 1 && i + static_cast<std::size_t>(length) > piece.size()) {
            bool continues = true;   // a character cut by the boundary, unless already broken
            for (std::size_t k = i + 1; k < piece.size(); ++k) continues = continues && (byteAt(piece, k) & 0xC0) == 0x80;
            // E2 82 at the end of a piece waits for its third byte, while E2 41 can never become
            // valid and goes on to the decoder at once.
            if (continues) break;
        }
        char32_t c = 0;
        const int used = os::decodeUtf8(piece, i, c);
        // Rejects a byte that starts no character, and a multi-byte lead of which the decoder took
        // just one byte.
        if (length == 0 || (used == 1 && length != 1)) {
            error_ = "the new text is not valid UTF-8" + at(offset_ + i) + " and cannot be written as UTF-16";
            return false;
        }
        if (c >= 0x10000) {
            // The reverse of the decoder's sum: 0x1F600 leaves v = 0xF600, whose upper bits 0x3D
            // give D83D and lower bits 0x200 give DE00.
            const std::uint32_t v = static_cast<std::uint32_t>(c) - 0x10000;
            appendUnit(out, 0xD800 + (v >> 10), bigEndian_);
            appendUnit(out, 0xDC00 + (v & 0x3FF), bigEndian_);
        } else {
            appendUnit(out, static_cast<std::uint32_t>(c), bigEndian_);
        }
        i += static_cast<std::size_t>(used);
    }
    pending_.assign(piece.substr(i));
    offset_ += i;
    return true;
}

bool Utf16Encoder::finish()
{
    // Anything left here is a lead byte with too few continuation bytes after it.
    if (pending_.empty()) return true;
    error_ = "the new text ends in a cut UTF-8 character and cannot be written as UTF-16";
    return false;
}

}  // namespace vrx::engines
