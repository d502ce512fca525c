/*
 * Checks MultiLiteralSearch against a plain byte by byte comparison on random data. Each round
 * makes a few literals and a buffer, lets occurs work out which literals are present, and then
 * runs each supported engine on the same input with Collect taking the reports. An engine passes
 * when it reports exactly that set, each literal once.
 */
#include "finder/MultiLiteralSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace vrx::finder {
namespace {

using Engine = MultiLiteralSearch::Engine;

class Collect : public MultiLiteralSearch::FoundSink {
public:
    // Returning false lets the search go on, which the comparison of full sets needs.
    bool found(std::uint32_t literal) override
    {
        EXPECT_TRUE(seen.insert(literal).second) << "reported twice: " << literal;
        return false;
    }
    std::set<std::uint32_t> seen;
};

bool occurs(const std::string& data, const LiteralForms& l)
{
    if (l.lower.empty() || l.lower.size() > data.size()) return false;
    for (size_t s = 0; s + l.lower.size() <= data.size(); ++s) {
        bool all = true;
        // Each position may match either form on its own, so mixed case counts. Both forms must
        // have the same length.
        for (size_t i = 0; all && i < l.lower.size(); ++i) all = data[s + i] == l.lower[i] || data[s + i] == l.upper[i];
        if (all) return true;
    }
    return false;
}

// Every engine on the same random inputs: the literals found are exactly those that occur,
// including at the very start and end of the bytes and in spans shorter than one register.
TEST(MultiLiteralSearch, EveryEngineFindsExactlyWhatOccurs)
{
    std::mt19937 random(4242);
    // The length 6 keeps the zero byte in. So few different bytes make matches frequent.
    const std::string alphabet = std::string("abAB\0\xC3", 6);
    for (int round = 0; round < 4000; ++round) {
        std::vector<LiteralForms> literals;
        const int count = 1 + static_cast<int>(random() % (round % 4 == 0 ? 20 : 4));
        for (int k = 0; k < count; ++k) {
            LiteralForms l;
            const int length = 1 + static_cast<int>(random() % 5);
            for (int i = 0; i < length; ++i) {
                const char c = alphabet[random() % alphabet.size()];
                l.lower += c;
                // One in three positions accepts two bytes: a (0x61) pairs with A (0x41).
                // Elsewhere the forms agree and the byte must match exactly.
                l.upper += random() % 3 == 0 ? static_cast<char>(c ^ 0x20) : c;
            }
            literals.push_back(l);
        }
        std::string data;
        const size_t size = random() % (round % 2 ? 40 : 400);
        for (size_t i = 0; i < size; ++i) data += alphabet[random() % alphabet.size()];
        std::set<std::uint32_t> expected;
        for (std::uint32_t k = 0; k < literals.size(); ++k)
            if (occurs(data, literals[k])) expected.insert(k);
        for (const Engine engine : {Engine::Best, Engine::Avx2, Engine::Sse2, Engine::Table, Engine::Scalar}) {
            if (!MultiLiteralSearch::Supports(engine)) continue;
            const MultiLiteralSearch search(literals, engine);
            // Filled anew for each engine, because search takes the literals it finds out of the
            // list, as the sum below checks.
            std::vector<std::uint32_t> wanted;
            for (std::uint32_t k = 0; k < literals.size(); ++k) wanted.push_back(k);
            Collect sink;
            search.search(reinterpret_cast<const unsigned char*>(data.data()), data.size(), wanted, sink);
            ASSERT_EQ(sink.seen, expected) << "engine " << static_cast<int>(engine) << " round " << round;
            EXPECT_EQ(wanted.size() + sink.seen.size(), literals.size());
        }
    }
}

}  // namespace
}  // namespace vrx::finder
