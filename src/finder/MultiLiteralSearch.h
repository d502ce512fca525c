#pragma once
// Finds which of a set of literals occur in a span of bytes, each literal given as two forms of
// equal length (position i matches either form's byte i; each span is wholly in one form). It skips through the bytes: a few
// literals are found with SIMD compares of two rare bytes of each at once; many literals through
// a table of byte pairs. Only the literals still wanted are looked for.

#include "platform/CaseMapping.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vrx::finder {

struct LiteralForms {
    std::string lower;
    std::string upper;   // same length as lower, not empty
    std::vector<os::CaseSpan> spans;   // characters to be met wholly in one form
};

class MultiLiteralSearch {
public:
    // How the bytes are searched: the best the processor offers, or a given path (the tests
    // run every path on the same inputs).
    enum class Engine { Best, Avx2, Sse2, Table, Scalar };

    explicit MultiLiteralSearch(std::vector<LiteralForms> literals, Engine engine = Engine::Best);

    // Whether this processor can run an engine.
    static bool Supports(Engine engine);

    size_t literalCount() const { return literals_.size(); }
    size_t maxLength() const { return maxLength_; }

    // Called for a literal found in the bytes; returns true to end the search at once.
    class FoundSink {
    public:
        virtual ~FoundSink() = default;
        virtual bool found(std::uint32_t literal) = 0;
    };

    // Searches data[0, size) for the literals listed in `wanted`; a literal found is reported
    // once and taken off `wanted`. Returns true when the sink asked to end.
    bool search(const unsigned char* data, size_t size, std::vector<std::uint32_t>& wanted,
                FoundSink& sink) const;

private:
    struct Literal {
        std::string lower;
        std::string upper;
        std::vector<os::CaseSpan> spans;
        std::uint32_t length = 0;
        std::uint32_t anchor1 = 0;   // the rarest position
        std::uint32_t anchor2 = 0;   // the second rarest (the same when the literal has one byte)
        unsigned char x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::uint32_t pairAt = 0;    // table mode: the position of the rarest adjacent pair
    };
    struct PairSlot {
        std::uint16_t key;
        std::uint32_t literal;
    };

    bool matchesAt(const Literal& literal, const unsigned char* at) const;
    bool searchSimd(const unsigned char* data, size_t size, std::vector<std::uint32_t>& wanted,
                    FoundSink& sink) const;
    bool searchSimdAvx2(const unsigned char* data, size_t size, std::vector<std::uint32_t>& wanted,
                        FoundSink& sink) const;
    bool searchSimdSse2(const unsigned char* data, size_t size, std::vector<std::uint32_t>& wanted,
                        FoundSink& sink) const;
    bool searchTable(const unsigned char* data, size_t size, std::vector<std::uint32_t>& wanted,
                     FoundSink& sink) const;
    bool searchScalar(const unsigned char* data, size_t from, size_t size,
                      std::vector<std::uint32_t>& wanted, FoundSink& sink) const;

    std::vector<Literal> literals_;
    size_t maxLength_ = 0;
    bool tableMode_ = false;
    Engine engine_ = Engine::Best;
    // Table mode: bit per (byte, next byte) pair that starts some literal's pair; one-byte
    // literals mark their byte in singles_.
    std::vector<std::uint64_t> pairBits_;
    std::vector<PairSlot> pairSlots_;   // sorted by key
    bool singles_[256] = {};
};

}  // namespace vrx::finder
