#pragma once
// The encoding a plain file's text is in, as far as the replacers care: bytes as they stand
// (no mark: 8-bit or UTF-8 text, matched byte for byte), or a Unicode form announced by its
// byte-order mark (or, when asked, UTF-16 recognised without one). The converters here are
// exact: text that is not valid in its encoding is reported, never repaired.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vrx::engines {

// CodePage: an 8-bit code page the user named for files without a mark.
enum class TextEncoding { Bytes, Utf8, Utf16LE, Utf16BE, CodePage };

struct TDetectedEncoding {
    TextEncoding encoding = TextEncoding::Bytes;
    std::size_t markLength = 0;   // bytes of the byte-order mark at the start (0 when detected without one)
    std::string codePage;         // iconv's name, for CodePage
};

// The name results show: "bytes", "UTF-8", "UTF-16LE", "UTF-16BE" or the code page's name.
std::string EncodingName(const TDetectedEncoding& encoding);

// From the first bytes of a file (a few KiB are enough). withoutMark: also take text that
// looks like UTF-16 (most units of its first bytes are Latin letters with a zero byte) as UTF-16.
TDetectedEncoding DetectTextEncoding(std::string_view head, bool withoutMark);

// The byte-order mark of an encoding ("" for bytes).
std::string_view EncodingMark(TextEncoding encoding);

// A streaming conversion: feed pieces of any size (a character cut by a piece boundary waits
// for the next piece), then finish. False, with error() saying why, on text the conversion
// cannot carry over exactly.
class TextConverter {
public:
    virtual ~TextConverter() = default;
    virtual bool feed(std::string_view piece, std::string& out) = 0;
    virtual bool finish() = 0;
    const std::string& error() const { return error_; }

protected:
    std::string error_;
};

// To and from the UTF-8 the engines work on; nothing for Bytes (no conversion) or an unknown
// code page. UTF-8 with a mark converts to itself.
std::unique_ptr<TextConverter> MakeDecoder(const TDetectedEncoding& encoding);
std::unique_ptr<TextConverter> MakeEncoder(const TDetectedEncoding& encoding);

// UTF-16 to UTF-8. Fails on a lone surrogate or, at the end, an odd byte.
class Utf16Decoder final : public TextConverter {
public:
    explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}
    bool feed(std::string_view piece, std::string& out) override;
    bool finish() override;

private:
    bool bigEndian_;
    std::uint64_t offset_ = 0;   // bytes of UTF-16 consumed, for the error text
    std::string pending_;        // a cut unit or the high half of a pair
};

// Streaming UTF-8 to UTF-16: fails on bytes that are not UTF-8 (they cannot be written as
// UTF-16 without changing them).
class Utf16Encoder final : public TextConverter {
public:
    explicit Utf16Encoder(bool bigEndian) : bigEndian_(bigEndian) {}
    bool feed(std::string_view piece, std::string& out) override;
    bool finish() override;

private:
    bool bigEndian_;
    std::uint64_t offset_ = 0;
    std::string pending_;   // a character cut by the piece boundary
};

// Between UTF-8 and an 8-bit code page by iconv, exactly: a byte the page does not define, or
// a character it lacks, fails (iconv's usual '?' would change the text).
class StrictCodePageConverter final : public TextConverter {
public:
    StrictCodePageConverter(const std::string& from, const std::string& to);
    ~StrictCodePageConverter() override;
    StrictCodePageConverter(const StrictCodePageConverter&) = delete;
    StrictCodePageConverter& operator=(const StrictCodePageConverter&) = delete;
    bool valid() const;
    bool feed(std::string_view piece, std::string& out) override;
    bool finish() override;

private:
    void* cd_;
    std::string from_;
    std::uint64_t offset_ = 0;
    std::string pending_;
};

}  // namespace vrx::engines
