#pragma once
// The encoding a plain file's text is in, as far as the replacers care: bytes as they stand
// (no mark: 8-bit or UTF-8 text, matched byte for byte), or a Unicode form announced by its
// byte-order mark (or, when asked, UTF-16 recognised without one). The converters here are
// exact: text that is not valid in its encoding is reported, never repaired.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vrx::engines {

enum class TextEncoding { Bytes, Utf8, Utf16LE, Utf16BE };

struct TDetectedEncoding {
    TextEncoding encoding = TextEncoding::Bytes;
    std::size_t markLength = 0;   // bytes of the byte-order mark at the start (0 when detected without one)
};

// The name results show: "bytes", "UTF-8", "UTF-16LE", "UTF-16BE".
const char* EncodingName(TextEncoding encoding);

// From the first bytes of a file (a few KiB are enough). withoutMark: also take text that
// looks like UTF-16 (most units of its first bytes are Latin letters with a zero byte) as UTF-16.
TDetectedEncoding DetectTextEncoding(std::string_view head, bool withoutMark);

// The byte-order mark of an encoding ("" for bytes).
std::string_view EncodingMark(TextEncoding encoding);

// Streaming UTF-16 to UTF-8: feed pieces of any size; a unit or surrogate pair cut by a piece
// boundary waits for the next piece. Fails on a lone surrogate or, at the end, an odd byte.
class Utf16Decoder {
public:
    explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}
    // Appends the UTF-8 of piece to out; false (and error() says why) on invalid UTF-16.
    bool feed(std::string_view piece, std::string& out);
    bool finish();
    const std::string& error() const { return error_; }

private:
    bool bigEndian_;
    std::uint64_t offset_ = 0;   // bytes of UTF-16 consumed, for the error text
    std::string pending_;        // a cut unit or the high half of a pair
    std::string error_;
};

// Streaming UTF-8 to UTF-16: fails on bytes that are not UTF-8 (they cannot be written as
// UTF-16 without changing them).
class Utf16Encoder {
public:
    explicit Utf16Encoder(bool bigEndian) : bigEndian_(bigEndian) {}
    bool feed(std::string_view piece, std::string& out);
    bool finish();
    const std::string& error() const { return error_; }

private:
    bool bigEndian_;
    std::uint64_t offset_ = 0;
    std::string pending_;   // a character cut by the piece boundary
    std::string error_;
};

}  // namespace vrx::engines
