#pragma once
// An Aho-Corasick automaton over folded bytes. Each pattern position is a small set of bytes
// (one byte, or the small and capital form of a letter); bytes that share a set fold into one
// class, so the automaton runs over classes and a hit is checked against the real bytes only
// when the fold merged bytes the row itself tells apart.

#include <bitset>
#include <cstdint>
#include <vector>

namespace vrx::batch {

class LiteralAutomaton {
public:
    using Pattern = std::vector<std::bitset<256>>;
    static constexpr std::uint32_t kHit = 0x80000000u;

    // Patterns and their ids; an id is what hits() reports.
    void build(const std::vector<Pattern>& patterns, const std::vector<int>& ids);
    bool empty() const { return states_ == 0; }

    // Table walk: a state is the offset of its row in the table. next() may carry kHit, which
    // says the state it leads to ends at least one pattern.
    std::uint32_t root() const { return 0; }
    std::uint32_t next(std::uint32_t state, unsigned char c) const { return delta_[state + class_[c]]; }
    const std::uint32_t* table() const { return delta_.data(); }
    const std::uint16_t* classes() const { return class_.data(); }

    // The patterns that end at a state, longest first, equal lengths by id order. Each entry
    // gives the pattern's index in build()'s list; exact() tells that no check of the bytes
    // is needed.
    struct Hit {
        int pattern;
        int length;
        bool exact;
    };
    template <class Visit>   // Visit(const Hit&) returns true to stop
    void hits(std::uint32_t state, Visit&& visit) const
    {
        for (std::int32_t s = static_cast<std::int32_t>(state / classCount_); s >= 0; s = dictLink_[s])
            for (std::uint32_t k = outBegin_[s]; k < outBegin_[s + 1]; ++k)
                if (visit(out_[k])) return;
    }

private:
    std::uint32_t classCount_ = 1;
    std::uint32_t states_ = 0;
    std::vector<std::uint16_t> class_ = std::vector<std::uint16_t>(256, 0);
    std::vector<std::uint32_t> delta_;
    std::vector<std::int32_t> dictLink_;     // nearest proper suffix state with outputs, -1
    std::vector<std::uint32_t> outBegin_;
    std::vector<Hit> out_;
};

}  // namespace vrx::batch
