// The exact UTF-16 converters of the encoded rewrite, against glibc's iconv on random text cut
// into random pieces, and the byte-order mark detection.

#include "engines/TextEncoding.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <random>

namespace vrx::engines {
namespace {

// Builds valid UTF-8 by picking a range and then a character in it, so rare planes come up as
// often as ASCII. No range touches 0xD800 to 0xDFFF, since surrogates are not characters and both
// converters would have to refuse them.
std::string randomUtf8(std::mt19937& rng, size_t characters)
{
    // ASCII, Latin, Cyrillic, Greek, CJK and characters beyond the first plane (surrogate pairs).
    const std::pair<char32_t, char32_t> ranges[] = {{0x20, 0x7E}, {0xC0, 0x17F}, {0x400, 0x45F}, {0x391, 0x3C9},
                                                   {0x4E00, 0x9FFF}, {0x1F300, 0x1F6FF}, {0xE000, 0xF8FF}};
    std::string out;
    for (size_t i = 0; i < characters; ++i) {
        const auto& [low, high] = ranges[rng() % std::size(ranges)];
        const char32_t c = low + rng() % (high - low + 1);
        std::string one;
        // Encodes by hand, so the input does not depend on the code being tested. For example,
        // 0x1F300 is above 0xFFFF and takes four bytes: F0 9F 8C 80.
        if (c < 0x80) one += static_cast<char>(c);
        else if (c < 0x800) one = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        else if (c < 0x10000)
            one = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        else
            one = {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                   static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        out += one;
    }
    return out;
}

// Feeds pieces of 1 to 7 bytes, so characters and surrogate pairs are cut at random places. It
// works with either converter, as both have feed and finish. Finishing matters: only there can an
// incomplete character at the end be noticed. Empty input goes straight to it.
template <typename Converter>
bool inPieces(Converter& converter, const std::string& input, std::mt19937& rng, std::string& out)
{
    size_t i = 0;
    while (i < input.size()) {
        const size_t n = std::min<size_t>(input.size() - i, 1 + rng() % 7);
        if (!converter.feed(std::string_view(input).substr(i, n), out)) return false;
        i += n;
    }
    return converter.finish();
}

TEST(TextEncoding, Utf16BothWaysEqualIconvInAnyPieces)
{
    // A fixed seed gives the same texts and cuts on every run, so a failure can be repeated.
    std::mt19937 rng(20261221);
    for (int round = 0; round < 300; ++round) {
        // Lengths run from 0 to 59 characters, so empty text is covered as well.
        const std::string utf8 = randomUtf8(rng, rng() % 60);
        for (const bool bigEndian : {false, true}) {
            // The names state the byte order, so iconv adds no byte-order mark that the encoder's
            // output would lack.
            const std::string name = bigEndian ? "UTF-16BE" : "UTF-16LE";
            const auto reference = os::fromUtf8(utf8, name);
            ASSERT_TRUE(reference);
            Utf16Encoder encoder(bigEndian);
            std::string units;
            ASSERT_TRUE(inPieces(encoder, utf8, rng, units)) << encoder.error();
            EXPECT_EQ(units, *reference) << name;
            Utf16Decoder decoder(bigEndian);
            std::string back;
            // The decoder is given iconv's bytes and not the encoder's, so matching mistakes in
            // the two converters cannot cancel out.
            ASSERT_TRUE(inPieces(decoder, *reference, rng, back)) << decoder.error();
            EXPECT_EQ(back, utf8) << name;
        }
    }
}

TEST(TextEncoding, InvalidInputIsReportedNeverRepaired)
{
    struct Case {
        const char* name;
        std::string utf16le;
    };
    // The lengths are passed explicitly because the texts contain zero bytes, at which a plain
    // literal would end.
    const Case cases[] = {
        {"lone low surrogate", std::string("a\0\x00\xDC", 4)},
        {"high surrogate before a letter", std::string("\x00\xD8" "b\0", 4)},
        {"high surrogate at the end", std::string("a\0\x00\xD8", 4)},
        {"odd byte count", std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        Utf16Decoder decoder(false);
        std::string out;
        // Either step may refuse. A high surrogate or a single byte at the very end could still be
        // completed by more input, so only finish can reject it.
        const bool ok = decoder.feed(c.utf16le, out) && decoder.finish();
        EXPECT_FALSE(ok) << c.name;
        EXPECT_NE(decoder.error().find("not valid UTF-16"), std::string::npos) << c.name;
    }
    // In order: a lead byte without its continuation bytes, a two-byte character cut short, and
    // the surrogate 0xD800 written as three bytes.
    for (const std::string& bad : {std::string("caf\xE9"), std::string("\xC3"), std::string("\xED\xA0\x80")}) {
        Utf16Encoder encoder(false);
        std::string out;
        EXPECT_FALSE(encoder.feed(bad, out) && encoder.finish()) << bad;
    }
}

TEST(TextEncoding, MarksAndDetectionWithoutOne)
{
    struct Case {
        const char* name;
        std::string head;
        bool withoutMark;
        TextEncoding encoding;
        size_t markLength;
    };
    const std::string le = *os::fromUtf8("Plain text, written on Windows\r\n", "UTF-16LE");
    const std::string be = *os::fromUtf8("Plain text, written on Windows\r\n", "UTF-16BE");
    // The UTF-32LE mark starts with the same FF FE as the UTF-16LE one, so the two zero bytes
    // after it have to be looked at before deciding. Text without a mark is recognised only when
    // the caller asks, and then the mark length is 0, as there is nothing to skip.
    const Case cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBFtext", false, TextEncoding::Utf8, 3},
        {"UTF-16LE mark", "\xFF\xFE" + le, false, TextEncoding::Utf16LE, 2},
        {"UTF-16BE mark", "\xFE\xFF" + be, false, TextEncoding::Utf16BE, 2},
        {"UTF-32LE mark is not UTF-16", std::string("\xFF\xFE\0\0", 4), true, TextEncoding::Bytes, 0},
        {"plain ASCII", "just bytes here", true, TextEncoding::Bytes, 0},
        {"UTF-16LE without mark, not asked", le, false, TextEncoding::Bytes, 0},
        {"UTF-16LE without mark", le, true, TextEncoding::Utf16LE, 0},
        {"UTF-16BE without mark", be, true, TextEncoding::Utf16BE, 0},
        {"binary with zero units", std::string("\x7f" "ELF\0\0\0\0\x02\0\0\0", 12), true, TextEncoding::Bytes, 0},
    };
    for (const Case& c : cases) {
        const TDetectedEncoding d = DetectTextEncoding(c.head, c.withoutMark);
        EXPECT_EQ(d.encoding, c.encoding) << c.name;
        EXPECT_EQ(d.markLength, c.markLength) << c.name;
    }
}

}  // namespace
}  // namespace vrx::engines
